#pragma once
// Objects a real host may hand out where the usual reference objects would not do: the data
// server's view of the editor's application, with a window of its own, and the record of an item
// that is no label record.
#include <memory>
#include <string>

#include "RU380Labels/host/DataServer.h"
#include "RU380Labels/host/DrawingEngine.h"
#include "RU380Labels/reference_host/DataServer.h"

namespace ru380labels::reference {

class RefApplication;

// What IKXDwgApp.Application answers: the editor's application as the data server sees it. Every
// member is the editor's own, but the window is the data server's application window, so that an
// owner given as `IKXDwgApp.Application.hwnd` can be told from one given as `RADApplication.hwnd`.
class RefServerApplication : public host::RADApplication {
public:
    explicit RefServerApplication(std::weak_ptr<RefApplication> editor) : editor_(std::move(editor)) {}
    bool Interactive() override;
    void Interactive(bool value) override;
    bool ScreenUpdating() override;
    void ScreenUpdating(bool value) override;
    std::string Prompt() override;
    void Prompt(const std::string& value) override;
    Ref<host::DrawingDocument> ActiveDocument() override;
    Ref<host::Documents> Documents() override;
    Ref<host::SelectSet> SelectSet() override;
    Ref<host::Window> ActiveWindow() override;
    Ref<host::LocateFilter> LocateFilter() override;
    Ref<host::TooltipDisplay> TooltipDisplay() override;
    Ref<host::HighlightDisplay> HighlightDisplay() override;
    Ref<host::HostApplicationObject> HostApplication() override;
    int64_t hwnd() override;
    std::string StatusBar() override;
    void StatusBar(const std::string& value) override;

    int64_t windowHandle = 2000;

private:
    std::weak_ptr<RefApplication> editor_;
    RefApplication& Editor();
};

// The record of an item that serves as an ItemRecord only (taken as a LabelRecord it is a type
// mismatch), whatever kind it states: a data server may know a symbol as kind 5 without handing
// out a label record for it. It answers what its item record holds, which the data server does
// not list among its records.
class RefItemOnlyRecord : public host::ItemRecord {
public:
    int32_t Kind() override { return item->Kind(); }
    std::string ServerId() override { return item->ServerId(); }
    Ref<IObject> Graphic() override { return item->Graphic(); }
    bool IsEditable() override { return item->IsEditable(); }

    Ref<RefItemRecord> item = MakeRef<RefItemRecord>();
};

}  // namespace ru380labels::reference
