#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Placeholder joystick: no device stands behind it on this platform.
class Joystick {
public:
    Joystick();

    bool Init();
    void Update();
    void Destroy();

    int32_t deviceIndex = 0;
    std::string name;
    int32_t axisCount = 8;
    std::vector<float> axes;
    int32_t buttonCount = 12;
    std::vector<uint8_t> buttons;
};
