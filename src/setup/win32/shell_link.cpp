/*
 * Builds the bytes of a .lnk file in memory. COM is brought up for the call, and a shell link
 * object gets the request's target, working folder, icon (the target's first icon) and
 * description. It is then saved through IPersistStream into an HGLOBAL-backed stream, and the
 * written bytes are copied out for the caller to write to disk. Each failing step returns an error
 * naming that step together with the system's text for its HRESULT.
 */
#include "setup/win32/shell_link.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "core/text_format.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_error.h"

namespace corvane::setup {
namespace {

// COM for this thread for the scope, unless the thread already runs it in another mode
// (then that one serves).
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // RPC_E_CHANGED_MODE means COM already runs on this thread in another mode, which still serves;
  // as it is a failure code, the destructor does not call CoUninitialize for it.
  bool usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }
  HRESULT result() const { return hr_; }

 private:
  HRESULT hr_;
};

// Error text reads "shortcut <step>: <system message>", with the HRESULT passed as the error code.
Error failed(const char* step, HRESULT hr) {
  return make_error(format("shortcut {}: {}", step, win32::error_text(static_cast<DWORD>(hr))));
}

}  // namespace

Result<std::string> shell_link_bytes(const ShortcutRequest& request) {
  ComScope com;
  if (!com.usable()) return failed("CoInitializeEx", com.result());

  win32::ComPtr<IShellLinkW> link;
  HRESULT hr =
      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out());
  if (FAILED(hr)) return failed("CoCreateInstance", hr);

  const WideBuffer target = to_wide(request.target);
  const WideBuffer folder = to_wide(request.working_dir);
  const WideBuffer description = to_wide(request.description);
  if (FAILED(hr = link->SetPath(win32::wide_ptr(target)))) return failed("SetPath", hr);
  if (FAILED(hr = link->SetWorkingDirectory(win32::wide_ptr(folder))))
    return failed("SetWorkingDirectory", hr);
  if (FAILED(hr = link->SetIconLocation(win32::wide_ptr(target), 0)))
    return failed("SetIconLocation", hr);
  if (FAILED(hr = link->SetDescription(win32::wide_ptr(description))))
    return failed("SetDescription", hr);

  // Saved into memory: the file is written by the caller, which never writes through a
  // link planted at its name (IPersistFile::Save would).
  win32::ComPtr<IPersistStream> persist;
  if (FAILED(hr = link->QueryInterface(IID_IPersistStream, persist.out())))
    return failed("IPersistStream", hr);
  IStream* created = nullptr;
  // TRUE makes releasing the stream free its memory, so the bytes must be copied out before the
  // stream goes.
  if (FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, &created)))
    return failed("CreateStreamOnHGlobal", hr);
  // The stream is owned from here on, so every later return releases it.
  const win32::ComPtr<IStream> stream(created);
  if (FAILED(hr = persist->Save(stream.get(), TRUE))) return failed("Save", hr);
  ULARGE_INTEGER size{};
  // After Save the seek pointer sits at the end of what was written; seeking by zero from the
  // current position reports that as the size, which can be smaller than the HGLOBAL's allocation.
  if (FAILED(hr = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &size))) return failed("Seek", hr);
  HGLOBAL memory = nullptr;
  if (FAILED(hr = GetHGlobalFromStream(stream.get(), &memory))) return failed("GetHGlobal", hr);
  const void* data = GlobalLock(memory);
  if (!data) return failed("GlobalLock", HRESULT_FROM_WIN32(GetLastError()));
  // Copied while the memory is locked, so the string owns its bytes after the unlock.
  std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(size.QuadPart));
  GlobalUnlock(memory);
  return bytes;
}

}  // namespace corvane::setup
