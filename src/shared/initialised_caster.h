// Argument casters that refuse an instance whose C++ object was never made.
//
// `T.__new__(T)` gives a pybind11 class an instance without its C++ object
// (only `__init__` makes it), and so does a script subclass whose
// `__init__` fails or returns before the base's. pybind11 hands a method
// called on such an instance raw, unconstructed memory, so every method and
// property would read garbage. For a class whose C++ object cannot be made
// without its `__init__`, declaring
//
//     VAK_INITIALISED_CASTER(my::Type)
//
// right after the class (in the header every binding of it includes, so that
// all of them see the same caster) makes every bound method, property and
// C++ `cast<my::Type&>()` raise TypeError "<class> object is not initialised
// (its __init__ was not called)" for such an instance instead. Instances
// made by `__init__` pass through unchanged.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace vak::initialised {

// Throws pybind11::type_error when `src`, an instance of a pybind11 class,
// has a C++ object that was never made.
inline void require_made(pybind11::handle src) {
    namespace detail = pybind11::detail;
    auto* instance = reinterpret_cast<detail::instance*>(src.ptr());
    for (auto v_h : detail::values_and_holders(instance)) {
        if (!v_h.holder_constructed()) {
            throw pybind11::type_error(std::string(Py_TYPE(src.ptr())->tp_name) +
                                       " object is not initialised (its __init__ was not called)");
        }
    }
}

template <class T>
class __attribute__((visibility("hidden"))) caster : public pybind11::detail::type_caster_base<T> {
public:
    bool load(pybind11::handle src, bool convert) {
        // Only an instance of T's class (or of a class derived from it) is
        // taken apart; anything else is the base caster's to refuse.
        const pybind11::detail::type_info* type = pybind11::detail::get_type_info(typeid(T));
        if (src && type != nullptr && PyObject_TypeCheck(src.ptr(), type->type)) require_made(src);
        return pybind11::detail::type_caster_base<T>::load(src, convert);
    }
};

}  // namespace vak::initialised

#define VAK_INITIALISED_CASTER(...)                                                       \
    namespace pybind11::detail {                                                          \
    template <>                                                                           \
    class type_caster<__VA_ARGS__> : public ::vak::initialised::caster<__VA_ARGS__> {};   \
    }
