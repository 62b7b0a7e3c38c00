// Field reflection. Each serialisable class lists its fields once, in declaration order:
//
//   void Reflect(gk::FieldVisitor& v) override {
//     GK_FIELD(v, health);
//     GK_FIELD(v, speed);
//   }
//
// and every use (scene and template loading, Instantiate's reference re-pointing, the JSON
// records of the progress store, the developer inspector) is a FieldVisitor walking that list.
// Header-only: the core's Component and Scene use the interface without linking the loaders.
#pragma once

#include <concepts>
#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/ref.h"

namespace gk {

class FieldVisitor;

// A plain record nested in a component (a wave, a wave group). Copyable, no engine state.
struct Reflectable {
  virtual ~Reflectable() = default;
  virtual void Reflect(FieldVisitor& v) = 0;
};

// Type-erased access to a std::vector field.
class ListAccess {
 public:
  virtual ~ListAccess() = default;
  [[nodiscard]] virtual std::size_t size() const = 0;
  virtual void resize(std::size_t n) = 0;
  // Visits element i as an unnamed field (name == nullptr).
  virtual void VisitElement(FieldVisitor& v, std::size_t i) = 0;
};

// What a reference field accepts: `cast` turns an object into the referenced type (nullptr
// when it is not one); `typeName` names that type for messages and the inspector ("Enemy",
// "GameObject"), or is nullptr for an unregistered base class.
struct RefCast {
  Object* (*cast)(Object*) = nullptr;
  const char* typeName = nullptr;
  Object* operator()(Object* candidate) const { return cast ? cast(candidate) : nullptr; }
};

// A visitor receives every field by name; `name` is nullptr for the elements of a list.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(const char* name, bool& value) = 0;
  virtual void Field(const char* name, int& value) = 0;
  virtual void Field(const char* name, float& value) = 0;
  virtual void Field(const char* name, std::string& value) = 0;
  virtual void Field(const char* name, glm::vec2& value) = 0;
  virtual void Field(const char* name, glm::vec3& value) = 0;
  virtual void Field(const char* name, glm::vec4& value) = 0;
  virtual void Field(const char* name, glm::ivec2& value) = 0;
  virtual void Field(const char* name, RefBase& ref, RefCast cast) = 0;
  virtual void Field(const char* name, Prefab& prefab) = 0;
  virtual void Struct(const char* name, Reflectable& value) = 0;
  virtual void List(const char* name, ListAccess& list) = 0;
  // Enums travel as ints from 0 to count - 1; a visitor may override this to check the range
  // or to show them differently.
  virtual void Enum(const char* name, int& value, int count) {
    (void)count;
    Field(name, value);
  }
};

template <class T>
void Visit(FieldVisitor& v, const char* name, T& field);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
struct RefTarget {};
template <class T>
struct RefTarget<Ref<T>> {
  using type = T;
};
template <class T>
concept IsRef = requires {
  typename RefTarget<T>::type;
};

template <class E>
class VectorAccess final : public ListAccess {
 public:
  explicit VectorAccess(std::vector<E>& items) : items_(items) {}
  [[nodiscard]] std::size_t size() const override { return items_.size(); }
  void resize(std::size_t n) override { items_.resize(n); }
  void VisitElement(FieldVisitor& v, std::size_t i) override { Visit(v, nullptr, items_[i]); }

 private:
  std::vector<E>& items_;  // the reflected field
};

template <class T>
Object* CastTo(Object* candidate) {
  T* t = dynamic_cast<T*>(candidate);
  return t ? static_cast<Object*>(t) : nullptr;
}

template <class T>
constexpr const char* RefTypeName() {
  if constexpr (requires { T::kTypeName; }) {
    return T::kTypeName;
  } else if constexpr (requires { T::kRefTypeName; }) {
    return T::kRefTypeName;  // GameObject and other non-component targets
  } else {
    return nullptr;
  }
}

}  // namespace detail

// A reflected enum's values run from 0 to its count - 1. Each declares the count beside itself,
// found by argument-dependent lookup:
//   [[nodiscard]] constexpr int EnumCount(MeshKind) { return 7; }
template <class T>
concept CountedEnum = std::is_enum_v<T> && requires(T e) {
  { EnumCount(e) } -> std::convertible_to<int>;
};

// Routes one field to the visitor by its type.
template <class T>
void Visit(FieldVisitor& v, const char* name, T& field) {
  static_assert(!std::is_same_v<T, std::vector<bool>>, "use std::vector<int> for flags");
  if constexpr (std::is_enum_v<T>) {
    static_assert(CountedEnum<T>,
                  "a reflected enum needs constexpr int EnumCount(E) beside it: files and the "
                  "inspector check its values against that count");
    int asInt = static_cast<int>(field);
    v.Enum(name, asInt, EnumCount(T{}));
    field = static_cast<T>(asInt);
  } else if constexpr (detail::IsRef<T>) {
    using Target = typename detail::RefTarget<T>::type;
    v.Field(name, static_cast<RefBase&>(field),
            RefCast{&detail::CastTo<Target>, detail::RefTypeName<Target>()});
  } else if constexpr (detail::IsVector<T>::value) {
    detail::VectorAccess<typename T::value_type> access(field);
    v.List(name, access);
  } else if constexpr (std::is_base_of_v<Reflectable, T>) {
    v.Struct(name, field);
  } else {
    v.Field(name, field);
  }
}

}  // namespace gk

// Lists one field under its own name.
#define GK_FIELD(visitor, field) ::gk::Visit((visitor), #field, field)
