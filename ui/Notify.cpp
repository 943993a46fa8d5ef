/*
 * Formats one listener failure as a printed line, with substitute wording for a null list name or
 * null text.
 */
#include "ui/Notify.h"

#include "framework/core/CoreAccess.h"

void ReportListenerError(const char* listName, const char* what) {
    const char* name = listName != nullptr ? listName : "listener list";
    if (what != nullptr) {
        CorePrint("<Error> %s: a listener threw: %s\n", name, what);
    } else {
        CorePrint("<Error> %s: a listener threw an unknown exception\n", name);
    }
}
