#pragma once

// What the module hands to the Python side: the library's tables as columns
// for pandas, and the fields of a request set from keyword arguments.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/cooling.hpp>

namespace ferrokin::python {

namespace py = pybind11;

// The table column by column, each as a tuple (name, values, mask):
//  - only reals and empty cells (or only empty cells): a float64 array, NaN
//    where a cell is empty;
//  - only whole numbers: an int64 array, with a bool array marking the empty
//    cells as mask where there are any (else None);
//  - texts, or a mixture: an object array of str, float and int, NaN where a
//    cell is empty (as pandas reads an empty CSV field).
// Reals keep their bits. The columns follow the table's order, names as they are.
py::list table_columns(const Table& table);

// ---- Requests from keyword arguments.

// How a request field of type T is read from a Python value and shown back;
// `expected` completes "... is not ..." in the message of a value of the wrong type.
template <typename T>
struct Value {
  static T from(py::handle value) { return value.cast<T>(); }
  static py::object to(const T& value) { return py::cast(value); }
};

// The names the options of an enumeration take in Python, as the command
// line has them.
template <typename T>
struct Choice {
  const char* name;
  T value;
};
template <typename T>
struct Choices;
template <>
struct Choices<Search> {
  static constexpr std::array<Choice<Search>, 2> list{
      {{"converged", Search::converged}, {"exact", Search::exact}}};
};
template <>
struct Choices<Phases> {
  static constexpr std::array<Choice<Phases>, 2> list{
      {{"all", Phases::all}, {"bainite", Phases::bainite}}};
};
template <>
struct Choices<Ae3Form> {
  static constexpr std::array<Choice<Ae3Form>, 3> list{
      {{"andrews_extended", Ae3Form::andrews_extended},
       {"andrews_short", Ae3Form::andrews_short},
       {"paraequilibrium", Ae3Form::paraequilibrium}}};
};
template <>
struct Choices<FractionOf> {
  static constexpr std::array<Choice<FractionOf>, 2> list{
      {{"attainable", FractionOf::attainable}, {"specimen", FractionOf::specimen}}};
};

// The choices quoted and joined, e.g. "'converged' or 'exact'" with " or ".
template <typename T>
std::string choices_text(std::string_view joint) {
  std::string text;
  for (const Choice<T>& choice : Choices<T>::list) {
    text += (text.empty() ? "'" : std::string(joint) + "'") + choice.name + "'";
  }
  return text;
}

// A text that names none of the choices of its field, e.g. "'converged' nor
// 'exact'": a ValueError.
struct NotAChoice {
  std::string choices;
};

template <typename T>
struct ChoiceValue {
  // Not a str: py::cast_error; a str that names none of the choices: NotAChoice.
  static T from(py::handle value) {
    if (!py::isinstance<py::str>(value)) {
      throw py::cast_error();
    }
    const std::string name = value.cast<std::string>();
    for (const Choice<T>& choice : Choices<T>::list) {
      if (name == choice.name) {
        return choice.value;
      }
    }
    throw NotAChoice{choices_text<T>(" nor ")};
  }
  static py::object to(T value) {
    for (const Choice<T>& choice : Choices<T>::list) {
      if (value == choice.value) {
        return py::str(choice.name);
      }
    }
    return py::none();
  }
};
template <>
struct Value<Search> : ChoiceValue<Search> {};
template <>
struct Value<FractionOf> : ChoiceValue<FractionOf> {};
template <>
struct Value<Phases> : ChoiceValue<Phases> {};
template <>
struct Value<Ae3Form> : ChoiceValue<Ae3Form> {};

// For an enumeration, its choices.
template <typename T>
std::string expected() {
  return choices_text<T>(" or ");
}
template <>
inline std::string expected<double>() {
  return "a number";
}
template <>
inline std::string expected<std::optional<double>>() {
  return "a number or None";
}
template <>
inline std::string expected<std::int32_t>() {
  return "a whole number";
}
template <>
inline std::string expected<std::vector<double>>() {
  return "a sequence of numbers";
}

// One keyword argument of a call and the request field it sets.
template <typename Request>
struct Field {
  const char* name;
  std::function<void(Request&, py::handle)> set;
  std::function<py::object(const Request&)> get;
};

// Reads value as the T of the field `name`: TypeError naming the field if it
// is not one.
template <typename T>
T field_value(const char* name, py::handle value) {
  try {
    return Value<T>::from(value);
  } catch (const py::cast_error&) {
    throw py::type_error(std::string(name) + ": " + py::repr(value).cast<std::string>() +
                         " is not " + expected<T>());
  } catch (const NotAChoice& e) {
    throw py::value_error(std::string(name) + ": " + py::repr(value).cast<std::string>() +
                          " is neither " + e.choices);
  }
}

// The field request.*member, or request.*outer.*member.
template <typename Request, typename T>
Field<Request> field(const char* name, T Request::*member) {
  return {name, [=](Request& r, py::handle v) { r.*member = field_value<T>(name, v); },
          [=](const Request& r) { return Value<T>::to(r.*member); }};
}

template <typename Request, typename Inner, typename T>
Field<Request> field(const char* name, Inner Request::*outer, T Inner::*member) {
  return {name, [=](Request& r, py::handle v) { (r.*outer).*member = field_value<T>(name, v); },
          [=](const Request& r) { return Value<T>::to((r.*outer).*member); }};
}

// Sets the fields the keyword arguments name; an unknown name is a TypeError
// that lists the known ones, as Python has it for a function.
template <typename Request>
void apply_options(Request& request, const std::vector<Field<Request>>& fields,
                   const py::kwargs& options, std::string_view call) {
  for (const auto& [key, value] : options) {
    const std::string name = py::str(key);
    bool known = false;
    for (const Field<Request>& f : fields) {
      if (name == f.name) {
        f.set(request, value);
        known = true;
        break;
      }
    }
    if (!known) {
      std::string names;
      for (const Field<Request>& f : fields) {
        names += (names.empty() ? "" : ", ") + std::string(f.name);
      }
      throw py::type_error(std::string(call) + "() got an unexpected keyword argument '" + name +
                           "' (its options are " + names + ")");
    }
  }
}

// The fields of a request by name, e.g. the defaults from Request{}.
template <typename Request>
py::dict options_of(const Request& request, const std::vector<Field<Request>>& fields) {
  py::dict options;
  for (const Field<Request>& f : fields) {
    options[f.name] = f.get(request);
  }
  return options;
}

}  // namespace ferrokin::python
