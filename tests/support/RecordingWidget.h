#pragma once

#include "ui/GLChildWindow.h"
#include "ui/PointerPass.h"

#include <string>
#include <vector>

// A widget that writes what reaches it into a shared log as "<name> <event>"
// (over, out, click N, release N, key K, char C) and counts its
// MouseProcessing passes; it keeps the base class's focus and double-click
// handling and takes keys and bytes while focused.
class RecordingWidget : public GLChildWindow {
public:
    RecordingWidget(std::string widgetName, std::vector<std::string>* log);

    void EventMouseOver() override;
    void EventMouseOut() override;
    void EventMouseClick(int button, double x, double y) override;
    void EventMouseRelease(int button, double x, double y) override;
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    bool EventChar(unsigned char c) override;

    std::string name;
    int passes = 0;
    int acceptKey = -1; // also taken without focus

private:
    void Log(const std::string& event);
    std::vector<std::string>* log_;
};
