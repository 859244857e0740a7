// What the network solver needs of a terminal: the node number of its net
// and an accumulator for the current that the read-back reports through it.
// The component terminals implement this interface; CNodeTerminal is a plain
// stand-alone one for parts of the program (and tests) that work on bare nodes.
#pragma once

#include <cstdint>

class CSolverTerminal {
public:
    virtual ~CSolverTerminal() = default;
    // Node number of the terminal's net; 0 is the reference node.
    virtual uint16_t GetNode() const = 0;
    // Adds to the current that the terminal collects during one pass.  A
    // plain add: the branch read-back reports two currents a stamp, and as
    // a virtual call each took about as long as the stamp's own work.
    void AddCurrent(double current) { m_dPendingCurrent += current; }

    // The current collected since its holder last took it.
    double m_dPendingCurrent = 0.0;
};

class CNodeTerminal final : public CSolverTerminal {
public:
    explicit CNodeTerminal(uint16_t node = 0) : m_Node(node) {}
    uint16_t GetNode() const override { return m_Node; }

    void SetNode(uint16_t node) { m_Node = node; }
    double GetCurrent() const { return m_dPendingCurrent; }
    void ClearCurrent() { m_dPendingCurrent = 0.0; }

private:
    uint16_t m_Node;
};
