// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mf_async_callback.h"

namespace tivak {

Microsoft::WRL::ComPtr<IMFAsyncCallback> MfAsyncCallback::make(Handler handler)
{
    Microsoft::WRL::ComPtr<IMFAsyncCallback> callback;
    callback.Attach(new MfAsyncCallback(std::move(handler))); // takes the first reference
    return callback;
}

STDMETHODIMP MfAsyncCallback::QueryInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IMFAsyncCallback)) {
        *object = static_cast<IMFAsyncCallback *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) MfAsyncCallback::AddRef()
{
    return ++references_;
}

STDMETHODIMP_(ULONG) MfAsyncCallback::Release()
{
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP MfAsyncCallback::GetParameters(DWORD *, DWORD *)
{
    return E_NOTIMPL; // the default work queue, with no special behaviour
}

STDMETHODIMP MfAsyncCallback::Invoke(IMFAsyncResult *result)
{
    handler_(result);
    return S_OK;
}

} // namespace tivak
