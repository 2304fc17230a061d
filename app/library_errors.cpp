// The standard library's own failures (a string grown past its largest size, a position out of
// range, a failed allocation) as the Windows program throws them. The library's helpers throw
// its logic_error classes, whose constructors carry the old reference-counted string of the
// runtime: linking them brings that string's whole implementation, the random device that
// shares its object file and the second string implementation that one needs, about 80 KB of
// the program file with their unwind tables, which the linker cannot drop. Here the failures
// keep their messages and are thrown as an exception of their own; allocation failures stay
// std::bad_alloc and std::bad_array_new_length. The program catches them as std::exception and
// reports them like any other failure.
#include <bits/functexcept.h>

#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>

namespace {

/// A failure the standard library reports, with its message.
class LibraryError : public std::exception {
 public:
  /// `format` with each %zu, %lu and %s replaced by the next argument, as the library writes it.
  LibraryError(const char* format, std::va_list arguments) noexcept {
    std::size_t at = 0;
    const auto put = [&](char c) {
      if (at + 1 < sizeof message_) message_[at++] = c;
    };
    for (const char* p = format; *p != '\0'; ++p) {
      if (*p != '%') {
        put(*p);
      } else if (p[1] == 's') {
        for (const char* s = va_arg(arguments, const char*); *s != '\0'; ++s) put(*s);
        ++p;
      } else if ((p[1] == 'z' || p[1] == 'l') && p[2] == 'u') {
        const std::size_t value = p[1] == 'z' ? va_arg(arguments, std::size_t) : va_arg(arguments, unsigned long);
        char digits[24];
        int count = 0;
        std::size_t rest = value;
        do {
          digits[count++] = static_cast<char>('0' + rest % 10);
          rest /= 10;
        } while (rest != 0);
        while (count > 0) put(digits[--count]);
        p += 2;
      } else if (p[1] == '%') {
        put('%');
        ++p;
      } else {
        put('%');
      }
    }
    message_[at] = '\0';
  }
  const char* what() const noexcept override { return message_; }

 private:
  char message_[256];
};

[[noreturn]] void Throw(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  LibraryError error(format, arguments);
  va_end(arguments);
  throw error;
}

}  // namespace

namespace std {
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
void __throw_length_error(const char* message) { Throw("%s", message); }
void __throw_logic_error(const char* message) { Throw("%s", message); }
void __throw_out_of_range(const char* message) { Throw("%s", message); }
void __throw_invalid_argument(const char* message) { Throw("%s", message); }
void __throw_out_of_range_fmt(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  LibraryError error(format, arguments);
  va_end(arguments);
  throw error;
}
}  // namespace std
