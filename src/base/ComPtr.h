// The one reference a COM object is held by, released when the owner goes.
#pragma once

namespace quorvel {

template <class T>
class TComPtr {
public:
    TComPtr() = default;
    explicit TComPtr(T* p) : p_(p) {}
    ~TComPtr() {
        if (p_ != nullptr) p_->Release();
    }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;

    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    void** Out() { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

}  // namespace quorvel
