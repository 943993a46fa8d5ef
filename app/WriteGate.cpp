#include "app/WriteGate.h"

#include "app/RhizodeskText.h"
#include "store/PlantDatabase.h"

void WriteGate::Refuse(const std::string& reason) {
    reason_ = reason;
    // A connection that met a damaged file refuses already, and says so
    // while the failing statement is still under way: it is left alone then.
    if (database_.IsOpen() && !database_.WritesRefused()) {
        database_.RefuseWrites();
    }
    Changed();
}

bool WriteGate::Allow() {
    // A fresh connection takes writes already; only a refusing one switches.
    if (database_.IsOpen() && database_.WritesRefused() && !database_.AllowWrites()) {
        reason_ = DatabaseErrorText(FileReasonText(database_.Path(), database_.LastError()));
        Changed();
        return false;
    }
    reason_.clear();
    Changed();
    return true;
}

void WriteGate::Changed() const {
    for (const std::function<void()>& listener : onChanged) {
        listener();
    }
}
