#pragma once

#include <functional>
#include <string>
#include <vector>

class PlantDatabase;

// Whether the grow log may be written now, and if not, why. While a reason
// stands, the connection refuses every write (PlantDatabase::RefuseWrites),
// so that no part of the program writes, whichever control or window
// reaches the store. The gate turns that refusal on for its reasons; on a
// damaged file the database refuses by itself and tells the program
// (PlantDatabase::onDamage), which hands the gate that reason. The controls
// that write read the gate (onChanged tells them when it opens or closes).
class WriteGate {
public:
    explicit WriteGate(PlantDatabase& database) : database_(database) {}

    // No reason stands.
    bool WritesAllowed() const { return reason_.empty(); }
    // Why writes are off; empty while they are allowed.
    const std::string& Reason() const { return reason_; }
    // Writes go off for the reason (it replaces any other): the open
    // connection refuses them from now on; then onChanged.
    void Refuse(const std::string& reason);
    // The reason goes and the open connection takes writes again; then
    // onChanged. False, with writes still off for "Plant database error:
    // <path>: <the engine's words>", when the connection would not switch.
    bool Allow();

    // Run after every Refuse and Allow.
    std::vector<std::function<void()>> onChanged;

private:
    void Changed() const;

    PlantDatabase& database_;
    std::string reason_;
};
