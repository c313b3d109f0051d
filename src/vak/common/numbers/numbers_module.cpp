// vak.common.numbers: toNumber and the integer/bytes conversions, in the two
// variants of the interpreter generations; loading binds the pair that fits
// the running interpreter.
#include <pybind11/pybind11.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "shared/argcheck.h"
#include "shared/c_entry.h"
#include "shared/capi.h"
#include "shared/interrupt_hold.h"
#include "shared/machine_args.h"
#include "vak/common/numbers/numbers_capi.h"
#include "vak/common/numbers/numbers_core.h"
#include "shared/instance_base_guard.h"

namespace py = pybind11;

namespace vak::numbers {

namespace {

// Sets the Python error, then throws pybind11's wrapper so that the same type and message reach
// the caller.
[[noreturn]] void raise(PyObject* type, const char* message) {
    PyErr_SetString(type, message);
    throw py::error_already_set();
}

// The single translation point from the core's exceptions to Python errors.
template <class Body>
auto translating(Body&& body) -> decltype(body()) {
    // A negative length maps to ValueError and the other core errors map to OverflowError. Any
    // other exception passes through untouched.
    try {
        return body();
    } catch (const NegativeToUnsignedError& error) {
        raise(PyExc_OverflowError, error.what());
    } catch (const IntTooBigError& error) {
        raise(PyExc_OverflowError, error.what());
    } catch (const Int64RangeError& error) {
        raise(PyExc_OverflowError, error.what());
    } catch (const NegativeLengthError& error) {
        raise(PyExc_ValueError, error.what());
    }
}

// None gets its own TypeError naming the calling function. After that, only the exact strings
// 'big' and 'little' are accepted, and anything else is a ValueError.
ByteOrder byte_order_of(py::handle byteorder, const char* function) {
    if (byteorder.is_none()) {
        PyErr_Format(PyExc_TypeError, "%s() argument 'byteorder' must be str, not None", function);
        throw py::error_already_set();
    }
    if (PyUnicode_CompareWithASCIIString(byteorder.ptr(), "big") == 0) return ByteOrder::kBig;
    if (PyUnicode_CompareWithASCIIString(byteorder.ptr(), "little") == 0) return ByteOrder::kLittle;
    raise(PyExc_ValueError, "byteorder must be either 'little' or 'big'");
}

py::object to_number(py::handle num_any, float margin) {
    // Any object that PyNumber_Float accepts is taken, and its conversion error passes on. The
    // temporary float is released once its double is read.
    PyObject* as_float = PyNumber_Float(num_any.ptr());
    if (as_float == nullptr) throw py::error_already_set();
    const double value = PyFloat_AS_DOUBLE(as_float);
    Py_DECREF(as_float);
    // Infinity and NaN are rejected before rounding, using the messages that int() gives for them.
    if (std::isinf(value)) raise(PyExc_OverflowError, "cannot convert float infinity to integer");
    if (std::isnan(value)) raise(PyExc_ValueError, "cannot convert float NaN to integer");
    const double integer = nearest_integer(value);
    PyObject* result =
        within_margin(value, integer, margin) ? PyLong_FromDouble(integer) : PyFloat_FromDouble(value);
    if (result == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

py::bytes py3_int_to_bytes(int64_t n, int32_t length, py::handle byteorder) {
    // The byte order is checked before any core conversion, so a bad byteorder is reported even
    // when n is negative.
    const ByteOrder order = byte_order_of(byteorder, "to_bytes");
    return py::bytes(translating([&] { return int_to_bytes(n, length, order); }));
}

int64_t py3_int_from_bytes_or_raise(py::handle b, py::handle byteorder) {
    const ByteOrder order = byte_order_of(byteorder, "from_bytes");
    // Only bytes objects pass; their buffer is read in place while b is held.
    if (!PyBytes_Check(b.ptr())) {
        PyErr_Format(PyExc_TypeError, "cannot convert '%.200s' object to bytes", Py_TYPE(b.ptr())->tp_name);
        throw py::error_already_set();
    }
    const auto* data = reinterpret_cast<const unsigned char*>(PyBytes_AS_STRING(b.ptr()));
    const auto size = static_cast<size_t>(PyBytes_GET_SIZE(b.ptr()));
    return translating([&] { return int_from_bytes(data, size, order); });
}

// The generation-2 conversions go by way of hexadecimal text, with the
// text/bytes conversions of that generation; on generation 3 those are
// missing and the call fails there (AttributeError), as it would.
py::object py2_int_to_bytes(int64_t n, int32_t length, py::handle byteorder) {
    // sys.flags.optimize is read on every call. A negative n raises a bare AssertionError unless
    // Python runs optimised.
    const bool optimized = py::module_::import("sys").attr("flags").attr("optimize").cast<int>() > 0;
    if (n < 0 && !optimized) {
        PyErr_SetNone(PyExc_AssertionError);
        throw py::error_already_set();
    }
    // With assertions off a negative value keeps its minus sign, as "%x" writes it.
    const uint64_t magnitude = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    char digits_text[32];
    // For example, n 258 gives "102". With length 2 that is zfilled to "0102" and decodes to the
    // bytes 01 02.
    std::snprintf(digits_text, sizeof digits_text, "%s%llx", n < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude));
    py::str hex(digits_text);
    const Py_ssize_t digits = py::len(hex);
    // A length of 0 or less is reported as too big, not as a ValueError. The digit count includes
    // any minus sign.
    if (length <= 0 || digits > 2 * static_cast<Py_ssize_t>(length)) raise(PyExc_OverflowError, "int too big to convert");
    py::object padded = hex.attr("zfill")(2 * static_cast<Py_ssize_t>(length));
    py::object decoded = padded.attr("decode")("hex");
    // Any byteorder other than 'big' reverses the bytes, so it is treated as little.
    if (!byteorder.equal(py::str("big"))) decoded = decoded[py::slice(py::none(), py::none(), py::int_(-1))];
    return decoded;
}

int64_t py2_int_from_bytes_or_raise(py::handle b, py::handle byteorder) {
    py::object data = py::reinterpret_borrow<py::object>(b);
    // Reversing first lets the hex text always be read most significant byte first, as with big
    // order.
    if (!byteorder.equal(py::str("big"))) data = data[py::slice(py::none(), py::none(), py::int_(-1))];
    py::object hex = data.attr("encode")("hex");
    // The hex text is parsed base 16 and then narrowed to int64. Empty input gives empty text,
    // which int() rejects.
    return machine_args::to_int64(py::int_(py::module_::import("builtins").attr("int")(hex, 16)));
}

// Failures of the bytes-to-integer conversions are reported as ignored,
// naming the function, and give 0.
template <class Body>
int64_t reported_as_ignored(const char* function_path, Body&& body) {
    // Only Python errors are caught here. The error is restored as current and then written as
    // unraisable with the function path as context, so the caller gets 0 with no exception
    // pending.
    try {
        return body();
    } catch (py::error_already_set& error) {
        // An interrupt is no failure of the conversion: taken after it.
        if (vak::keep_interrupt(error)) return 0;
        error.restore();
        py::str context(function_path);
        PyErr_WriteUnraisable(context.ptr());
        return 0;
    }
}

constexpr const char* kPy3FromBytesPath = "vak.common.numbers.__py3__intFromBytes";
constexpr const char* kPy2FromBytesPath = "vak.common.numbers.__py2__intFromBytes";

// The optional struct supplies a byteorder only when its count n is at least 1. A null pointer or
// n of 0 means 'big'.
py::object byteorder_or_default(const capi::ByteOrderOptional* optional) {
    if (optional != nullptr && optional->n >= 1) return py::reinterpret_borrow<py::object>(optional->byteorder);
    return py::str("big");
}

// C-level entries.
PyObject* capi_to_number(PyObject* num_any, const capi::ToNumberOptional* optional) {
    // The margin comes from the optional struct on the same condition; otherwise it is 0.0.
    const float margin = optional != nullptr && optional->n >= 1 ? optional->margin : 0.0f;
    return c_entry::new_reference([&] { return to_number(num_any, margin); });
}

PyObject* capi_py3_int_to_bytes(int64_t n, int32_t length, const capi::ByteOrderOptional* optional) {
    return c_entry::new_reference([&] { return py3_int_to_bytes(n, length, byteorder_or_default(optional)); });
}

PyObject* capi_py2_int_to_bytes(int64_t n, int32_t length, const capi::ByteOrderOptional* optional) {
    return c_entry::new_reference([&] { return py2_int_to_bytes(n, length, byteorder_or_default(optional)); });
}

int64_t capi_py3_int_from_bytes(PyObject* b, const capi::ByteOrderOptional* optional) {
    // The C result is a plain int64 that cannot signal an error, so failures are reported as
    // ignored and give 0.
    return reported_as_ignored(kPy3FromBytesPath,
                               [&] { return py3_int_from_bytes_or_raise(b, byteorder_or_default(optional)); });
}

int64_t capi_py2_int_from_bytes(PyObject* b, const capi::ByteOrderOptional* optional) {
    return reported_as_ignored(kPy2FromBytesPath,
                               [&] { return py2_int_from_bytes_or_raise(b, byteorder_or_default(optional)); });
}

void publish_table(py::module_& module) {
    using vak::capi::publish;
    // Both intToBytes variants share one signature constant, and both intFromBytes variants share
    // another, since their C shapes match.
    publish(module, "toNumber", reinterpret_cast<void*>(&capi_to_number), capi::kToNumberSignature);
    publish(module, "__py2__intToBytes", reinterpret_cast<void*>(&capi_py2_int_to_bytes),
            capi::kIntToBytesSignature);
    publish(module, "__py3__intToBytes", reinterpret_cast<void*>(&capi_py3_int_to_bytes),
            capi::kIntToBytesSignature);
    publish(module, "__py2__intFromBytes", reinterpret_cast<void*>(&capi_py2_int_from_bytes),
            capi::kIntFromBytesSignature);
    publish(module, "__py3__intFromBytes", reinterpret_cast<void*>(&capi_py3_int_from_bytes),
            capi::kIntFromBytesSignature);
}

}  // namespace

}  // namespace vak::numbers

PYBIND11_MODULE(numbers, m) {
    vak::instance_base_guard::install();
    using namespace vak::numbers;
    namespace args = vak::machine_args;
    using vak::argcheck::require_exact;
    m.doc() = "functions for numbers";

    publish_table(m);
    py::module_ sys = py::module_::import("sys");
    // sys, logging and a colour logger named after this module are kept as module attributes.
    m.attr("sys") = sys;
    py::module_ logging = py::module_::import("vak.common.logging");
    m.attr("logging") = logging;
    m.attr("logger") = logging.attr("getColorLogger")(m.attr("__name__"));

    m.def(
        "toNumber",
        [](py::object num_any, py::object margin) { return to_number(num_any, args::to_float(margin)); },
        py::arg("num_any"), py::arg("margin") = 0.0,
        "The number as an integer when it is whole within margin, else as a float.");
    m.def(
        "__py2__intToBytes",
        [](py::object n, py::object length, py::object byteorder) {
            const int64_t value = args::to_int64(n);
            const int32_t size = args::to_int32(length);
            // n and length are converted first, so their errors come before the byteorder type
            // check.
            require_exact(byteorder, &PyUnicode_Type, "byteorder");
            return py2_int_to_bytes(value, size, byteorder);
        },
        py::arg("n"), py::arg("length"), py::arg("byteorder") = py::str("big"));
    m.def(
        "__py3__intToBytes",
        [](py::object n, py::object length, py::object byteorder) {
            const int64_t value = args::to_int64(n);
            const int32_t size = args::to_int32(length);
            require_exact(byteorder, &PyUnicode_Type, "byteorder");
            return py3_int_to_bytes(value, size, byteorder);
        },
        py::arg("n"), py::arg("length"), py::arg("byteorder") = py::str("big"));
    m.def(
        "__py2__intFromBytes",
        [](py::object b, py::object byteorder) {
            // These exact-type checks raise normally, outside the ignored-failure wrapper, so only
            // failures of the conversion itself become 0.
            require_exact(b, &PyBytes_Type, "b");
            require_exact(byteorder, &PyUnicode_Type, "byteorder");
            return reported_as_ignored(kPy2FromBytesPath, [&] { return py2_int_from_bytes_or_raise(b, byteorder); });
        },
        py::arg("b"), py::arg("byteorder") = py::str("big"));
    m.def(
        "__py3__intFromBytes",
        [](py::object b, py::object byteorder) {
            require_exact(b, &PyBytes_Type, "b");
            require_exact(byteorder, &PyUnicode_Type, "byteorder");
            return reported_as_ignored(kPy3FromBytesPath, [&] { return py3_int_from_bytes_or_raise(b, byteorder); });
        },
        py::arg("b"), py::arg("byteorder") = py::str("big"));

    // The public intFromBytes and intToBytes are bound once at import according to the major
    // version. Any version other than 2 or 3 makes the import fail with SystemError.
    py::object major = sys.attr("version_info").attr("major");
    if (major.equal(py::int_(2))) {
        m.attr("intFromBytes") = m.attr("__py2__intFromBytes");
        m.attr("intToBytes") = m.attr("__py2__intToBytes");
    } else if (major.equal(py::int_(3))) {
        m.attr("intFromBytes") = m.attr("__py3__intFromBytes");
        m.attr("intToBytes") = m.attr("__py3__intToBytes");
    } else {
        PyErr_Format(PyExc_SystemError, "Unsupported python version: %S", sys.attr("version").ptr());
        throw py::error_already_set();
    }
}
