// The exception types of the component layer: every failure the program reports travels as one
// of these. The generator depends on this header and on nothing else of the layer.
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
