#pragma once
// OLE Automation values made from the program's UTF-8 text, as COM interfaces such as
// UI Automation's take and return them: a BSTR, a VARIANT filled with one value, and an
// owner that clears a VARIANT.

#include <windows.h>
#include <oleauto.h>

#include <string_view>

namespace corvane::win32 {

// A new BSTR of the text (the receiver frees it); null when none could be made.
BSTR bstr_of(std::string_view utf8);

// Each fills an empty VARIANT with one value. A text that could not be made into a
// BSTR leaves it VT_EMPTY.
void set_string(VARIANT* out, std::string_view utf8);
void set_bool(VARIANT* out, bool value);
void set_int(VARIANT* out, int value);

// A VARIANT that clears itself (and frees what it holds).
class UniqueVariant {
 public:
  UniqueVariant() { VariantInit(&value_); }
  ~UniqueVariant() { VariantClear(&value_); }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;

  VARIANT* get() { return &value_; }
  const VARIANT& value() const { return value_; }

 private:
  VARIANT value_;
};

}  // namespace corvane::win32
