// A fresh layout document over a private work folder for each input, with a
// canvas of a small fixed size.
#pragma once

#include "CDextrelDoc.h"
#include "FuzzInput.h"
#include "Profile.h"
#include "ShapeHost.h"
#include "ShapeModel.h"

#include <memory>

namespace fuzzing {

class SmallCanvasHost final : public ShapeHost {
public:
    int canvasWidth() const override { return 64; }
    int canvasHeight() const override { return 48; }
    platform::Rect clientRect() const override { return {0, 0, 64, 48}; }
};

class LayoutDocument {
public:
    LayoutDocument()
    {
        // This runs once per process. The profile and the canvas host are static, so the pointers
        // given to setProfile and setShapeHost stay valid for every document.
        static const bool once = [] {
            ::setenv("DEXTREL_WORK_DIR", (scratchFolder() + "/work").c_str(), 1);
            static platform::MemoryProfile profile;
            platform::setProfile(&profile);
            static SmallCanvasHost host;
            setShapeHost(&host);
            return true;
        }();
        (void)once;
        // Each input gets its own document, and its work folder is created before ShapeModel
        // attaches to it.
        doc_ = std::make_unique<CDextrelDoc>();
        doc_->CreateWorkFolder();
        model_ = &ShapeModel::attach(*doc_);
    }
    ~LayoutDocument()
    {
        // The point set files are deleted while the model is still attached; the model is detached
        // after that, and doc_ is freed after this body.
        model_->DeleteAllPointSetFiles();
        ShapeModel::detach(*doc_);
    }
    LayoutDocument(const LayoutDocument&) = delete;
    LayoutDocument& operator=(const LayoutDocument&) = delete;

    ShapeModel& model() { return *model_; }

private:
    std::unique_ptr<CDextrelDoc> doc_;
    ShapeModel* model_ = nullptr;
};

} // namespace fuzzing
