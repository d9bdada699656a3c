// What the raster tests share: a configuration made current for the settings of a test model,
// and a bare PDEV block for code that only needs the device context's fields.
#pragma once
#include "graphics/gdpdev.h"
#include "platform/kernel/platform.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/envmem.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/dmbuild.h"

#include <gtest/gtest.h>

#define RS_MODEL "KTV Raster 1"

// While it lives, the configuration of the builder (with the test model's name) is what the
// settings of RS_MODEL get; each build is a fresh block, as the plug-in bridge would make.
class RsConfig {
public:
    explicit RsConfig(CfgBuilder b) : builder_(std::move(b))
    {
        builder_.AnsiTexts(CFGSECT_MODEL, {RS_MODEL});
        current_ = &builder_;
        old_ = CfgSetConfigBuilder(Build);
    }
    ~RsConfig()
    {
        DiscardDeviceInfo(nullptr, TRUE);
        CfgSetConfigBuilder(old_);
        current_ = nullptr;
    }
    RsConfig(const RsConfig &) = delete;
    RsConfig &operator=(const RsConfig &) = delete;

    // Settings of the test model.
    static DmBuilder Settings()
    {
        DmBuilder s;
        s.Model(RS_MODEL);
        return s;
    }

private:
    static BOOL Build(PrivateDevmode *pdm, LPCWSTR *, DWORD)
    {
        if (ghCfg)
            GlobalFree(ghCfg);  // its sections are already freed
        ghCfg = current_ ? current_->Build() : nullptr;
        pdm->hCfg = ghCfg;
        return ghCfg != nullptr;
    }
    CfgMutexScope mutexes_;
    CfgBuilder builder_;
    PFNCFGBUILD old_ = nullptr;
    static inline CfgBuilder *current_ = nullptr;
};

// A zero-filled movable PDEV block with both signatures; nothing else is set.
class RsBarePdev {
public:
    RsBarePdev()
    {
        h_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PDEV));
        p_ = h_ ? (PDEV *)GlobalLock(h_) : nullptr;
        EXPECT_NE(p_, nullptr);
        p_->dwSignature = p_->dwSignature2 = PDEV_SIGNATURE;
    }
    ~RsBarePdev()
    {
        GlobalUnlock(h_);
        GlobalFree(h_);
    }
    RsBarePdev(const RsBarePdev &) = delete;
    RsBarePdev &operator=(const RsBarePdev &) = delete;
    PDEV *get() const { return p_; }
    PDEV *operator->() const { return p_; }

private:
    HGLOBAL h_ = nullptr;
    PDEV *p_ = nullptr;
};
