#pragma once
// Owner of one COM interface reference: released exactly once, when the owner goes or
// takes another. Adopts a reference the caller already holds (a creator's or
// QueryInterface's out-parameter, or a pointer a factory returned with one reference);
// it never adds one.
//   ComPtr<IShellLinkW> link;
//   CoCreateInstance(..., IID_IShellLinkW, link.out());

#include <utility>

namespace corvane::win32 {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(T* owned) : ptr_(owned) {}
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) reset(std::exchange(other.ptr_, nullptr));
    return *this;
  }
  ~ComPtr() { reset(); }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  void reset(T* owned = nullptr) {
    if (ptr_) ptr_->Release();
    ptr_ = owned;
  }
  // The slot a creator fills, as COM's void** out-parameters take it; what was held is
  // released first.
  void** out() {
    reset();
    return reinterpret_cast<void**>(&ptr_);
  }

 private:
  T* ptr_ = nullptr;
};

}  // namespace corvane::win32
