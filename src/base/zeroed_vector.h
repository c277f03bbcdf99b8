// A vector of numbers that starts zeroed by calloc: the pages of a large buffer that is never
// written stay unmapped (they read as zeros), so a plane that is seldom drawn on costs no
// memory until it is.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zentab {

template <typename T>
struct ZeroedAllocator {
  static_assert(std::is_arithmetic_v<T>, "zero bytes must be a zero value");
  using value_type = T;

  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}  // NOLINT: as allocators convert

  T* allocate(std::size_t count) {
    void* memory = std::calloc(count, sizeof(T));
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }

  // A value-initialised element is calloc's zero already; writing it would map its page.
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Arguments>
  void construct(U* at, Arguments&&... arguments) {
    ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
  }

  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

// Make it with the count only (`ZeroedVector<T>(n)`): a value given to fill it is written.
template <typename T>
using ZeroedVector = std::vector<T, ZeroedAllocator<T>>;

}  // namespace zentab
