// Exceptions of the component layer: every failure travels as one of these.
#pragma once

#include <exception>
#include <string>

/// Base of every failure the program reports. Message() is UTF-8 text shown in the error box.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

/// A silent failure: it unwinds like any other but is never reported.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};

/// A stored form definition that cannot be read or applied.
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

/// An image or icon whose data is malformed or of the wrong type.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

/// An operating-system service that refused its work.
class EOSError : public Exception {
 public:
  using Exception::Exception;
};

/// Overwrites the characters of `text` (its whole capacity) with zeros, then empties it.
/// For buffers that held a secret, before they are released.
void WipeString(std::string& text) noexcept;

/// Wipes a text buffer when the scope ends, however it ends.
class TWipeOnExit {
 public:
  explicit TWipeOnExit(std::string& text) : text_(text) {}
  TWipeOnExit(const TWipeOnExit&) = delete;
  TWipeOnExit& operator=(const TWipeOnExit&) = delete;
  ~TWipeOnExit() { WipeString(text_); }

 private:
  std::string& text_;
};
