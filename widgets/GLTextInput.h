#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A one-line text field edited byte by byte. The owner writes the fields
// directly and fills the listener lists.
class GLTextInput : public GLChildWindow {
public:
    using TextListener = std::function<void(const std::string&)>;

    GLTextInput();
    explicit GLTextInput(uint32_t widgetId);
    ~GLTextInput() override;

    // The base Init, then the seven colours.
    bool Init() override;
    void Destroy() override;

    std::string text;
    std::string placeholder = "Type here...";
    std::string prefix;
    std::string suffix;
    int32_t maxLength = 256;
    int32_t cursor = 0;
    bool readOnly = false;
    bool password = false;
    char maskChar = '*';
    bool caretBlink = true;
    std::unique_ptr<GLColor> backgroundColor;
    std::unique_ptr<GLColor> borderColor;
    std::unique_ptr<GLColor> focusBorderColor;
    std::unique_ptr<GLColor> textColor;
    std::unique_ptr<GLColor> placeholderColor;
    std::unique_ptr<GLColor> caretColor;
    std::unique_ptr<GLColor> selectionColor;
    bool drawBorder = true;
    double borderWidth = 5.0; // pixels
    double textPadding = 6.0; // pixels from the left edge
    int32_t fontSize = 0;     // 0 or less: automatic
    int64_t blinkPeriodMs = 530;
    std::vector<TextListener> onChanged;
    std::vector<TextListener> onSubmitted;
    std::vector<TextListener> onClipboard;
    bool caretVisible = true;
    int64_t blinkStart = 0;
    bool dragging = false;
    int32_t selectionAnchor = -1;
    int32_t selectionEnd = -1;
};
