/*
 * Overrides a widget's event handlers so that the events it takes are noted in the caller's log,
 * while mouse passes are only counted. The log is borrowed, so it must outlive the widget; widgets
 * sharing one log show the order in which events reached them.
 */
#include "tests/support/RecordingWidget.h"

#include <utility>

RecordingWidget::RecordingWidget(std::string widgetName, std::vector<std::string>* log)
    : name(std::move(widgetName)), log_(log) {}

void RecordingWidget::EventMouseOver() {
    GLChildWindow::EventMouseOver();
    Log("over");
}

void RecordingWidget::EventMouseOut() {
    hovered = false;
    Log("out");
}

void RecordingWidget::EventMouseClick(int button, double x, double y) {
    GLChildWindow::EventMouseClick(button, x, y);
    Log("click " + std::to_string(button));
}

void RecordingWidget::EventMouseRelease(int button, double, double) {
    Log("release " + std::to_string(button));
}

void RecordingWidget::MouseProcessing(PointerPass&) {
    ++passes;
}

bool RecordingWidget::EventKeyDown(int key, bool, bool, bool) {
    // A refused key leaves no line in the log, and false tells the caller that it was not taken.
    if (!HasFocus() && key != acceptKey) {
        return false;
    }
    Log("key " + std::to_string(key));
    return true;
}

bool RecordingWidget::EventChar(unsigned char c) {
    if (!HasFocus()) {
        return false;
    }
    Log(std::string("char ") + static_cast<char>(c));
    return true;
}

void RecordingWidget::Log(const std::string& event) {
    log_->push_back(name + " " + event);
}
