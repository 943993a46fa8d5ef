/*
 * Works with y growing upwards from -1 to 1, so a span's bottom is its top minus height.
 */
#include "widgets/PopupSpan.h"

void PopupSpan(double boxTop, double boxBottom, double height, double& top, double& bottom) {
    top = boxBottom;
    bottom = boxBottom - height;
    if (bottom < -1.0) {
        bottom = boxTop;
        top = boxTop + height;
        if (top > 1.0) {
            top = 1.0;
            bottom = 1.0 - height;
        }
    }
}
