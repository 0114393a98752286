/*
 * Arranges the error classes in one tree under std::runtime_error, so a handler can catch a single
 * kind, a family such as ArgumentException or IOException, or the whole set through Exception.
 * Handlers for derived classes must stand before those for their bases. Constructors hand the text
 * up the chain to runtime_error, which stores it, and catching by reference keeps the derived type
 * and its paramName().
 */
#pragma once
// The error kinds the game raises and catches, named as their .NET counterparts so that
// "raises an argument-null error" maps to one obvious type. Each carries its message;
// argument errors also carry the parameter's name. what() is the message alone, so it
// can go straight into a log line.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message = "") : std::runtime_error(message) {}
    // Builds a new string from the C string what() returns, so the copy outlives the exception,
    // but text after an embedded null character is lost.
    std::string message() const { return what(); }
};

// Adds no default text, so an instance made without arguments has an empty message.
class SystemException : public Exception {
public:
    using Exception::Exception;
};

// Argument errors keep .NET's constructor orders: ArgumentException(message, paramName),
// ArgumentNullException(paramName, message).
class ArgumentException : public SystemException {
public:
    explicit ArgumentException(const std::string& message = "Value does not fall within the expected range.",
                               const std::string& paramName = "")
        : SystemException(message), paramName_(paramName) {}
    // Empty when the thrower gave no name. The name is not part of what(), so a log line that
    // needs it must add it.
    const std::string& paramName() const { return paramName_; }

private:
    std::string paramName_;
};

// A single string is the parameter's name here but the message in ArgumentException:
// ArgumentNullException("id") has paramName() "id" and keeps the default message.
class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(const std::string& paramName = "",
                                   const std::string& message = "Value cannot be null.")
        : ArgumentException(message, paramName) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(const std::string& paramName = "",
                                         const std::string& message = "Specified argument was out of the range of valid values.")
        : ArgumentException(message, paramName) {}
};

class InvalidOperationException : public SystemException {
public:
    explicit InvalidOperationException(const std::string& message = "Operation is not valid due to the current state of the object.")
        : SystemException(message) {}
};

// A single string is the message, not an object name as in .NET. Without one, the text of
// InvalidOperationException is used.
class ObjectDisposedException : public InvalidOperationException {
public:
    using InvalidOperationException::InvalidOperationException;
};

class NotSupportedException : public SystemException {
public:
    explicit NotSupportedException(const std::string& message = "Specified method is not supported.")
        : SystemException(message) {}
};

class NotImplementedException : public SystemException {
public:
    explicit NotImplementedException(const std::string& message = "The method or operation is not implemented.")
        : SystemException(message) {}
};

// Not related to OverflowException, so a handler for one does not catch the other.
class FormatException : public SystemException {
public:
    explicit FormatException(const std::string& message = "Input string was not in a correct format.")
        : SystemException(message) {}
};

class ArithmeticException : public SystemException {
public:
    using SystemException::SystemException;
};

// Signed overflow in C++ raises nothing by itself, so code has to detect it and throw this.
class OverflowException : public ArithmeticException {
public:
    explicit OverflowException(const std::string& message = "Arithmetic operation resulted in an overflow.")
        : ArithmeticException(message) {}
};

// Built-in division never throws this; the divisor must be tested first.
class DivideByZeroException : public ArithmeticException {
public:
    explicit DivideByZeroException(const std::string& message = "Attempted to divide by zero.")
        : ArithmeticException(message) {}
};

// A failed dynamic_cast to a reference throws std::bad_cast, which handlers for this type do not
// catch.
class InvalidCastException : public SystemException {
public:
    explicit InvalidCastException(const std::string& message = "Specified cast is not valid.")
        : SystemException(message) {}
};

class NullReferenceException : public SystemException {
public:
    explicit NullReferenceException(const std::string& message = "Object reference not set to an instance of an object.")
        : SystemException(message) {}
};

// Separate from ArgumentOutOfRangeException, and also from the std::out_of_range that
// std::vector::at throws.
class IndexOutOfRangeException : public SystemException {
public:
    explicit IndexOutOfRangeException(const std::string& message = "Index was outside the bounds of the array.")
        : SystemException(message) {}
};

class KeyNotFoundException : public SystemException {
public:
    explicit KeyNotFoundException(const std::string& message = "The given key was not present in the dictionary.")
        : SystemException(message) {}
};

class TimeoutException : public SystemException {
public:
    explicit TimeoutException(const std::string& message = "The operation has timed out.")
        : SystemException(message) {}
};

// Not an IOException, so file code that catches only IOException lets this through.
class UnauthorizedAccessException : public SystemException {
public:
    explicit UnauthorizedAccessException(const std::string& message = "Access to the path is denied.")
        : SystemException(message) {}
};

class IOException : public SystemException {
public:
    explicit IOException(const std::string& message = "I/O error occurred.") : SystemException(message) {}
};

class FileNotFoundException : public IOException {
public:
    explicit FileNotFoundException(const std::string& message = "Unable to find the specified file.")
        : IOException(message) {}
};

class DirectoryNotFoundException : public IOException {
public:
    explicit DirectoryNotFoundException(const std::string& message = "Could not find a part of the path.")
        : IOException(message) {}
};

class EndOfStreamException : public IOException {
public:
    explicit EndOfStreamException(const std::string& message = "Unable to read beyond the end of the stream.")
        : IOException(message) {}
};
