// SPDX-FileCopyrightText: 2026 The tîvak developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <functional>
#include <mfobjects.h>
#include <wrl/client.h>

namespace tivak {

// The completion of an asynchronous Media Foundation call, handed to a function. Media Foundation
// calls it on one of its work queue threads; the function only passes the result on.
class MfAsyncCallback final : public IMFAsyncCallback
{
public:
    using Handler = std::function<void(IMFAsyncResult *result)>;

    static Microsoft::WRL::ComPtr<IMFAsyncCallback> make(Handler handler);

    STDMETHODIMP QueryInterface(REFIID iid, void **object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetParameters(DWORD *flags, DWORD *queue) override;
    STDMETHODIMP Invoke(IMFAsyncResult *result) override;

private:
    explicit MfAsyncCallback(Handler handler) : handler_(std::move(handler)) {}
    ~MfAsyncCallback() = default;

    Handler handler_;
    std::atomic<ULONG> references_{1};
};

} // namespace tivak
