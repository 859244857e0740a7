// The chip in the solve and the operations the flowchart reaches it by:
// output pins as Norton sources, input pins read back through the logic
// threshold or scaled to the analogue range, the serial line, and the
// look-ups by pin name.
#include "flowchart/chip.h"

#include "flowchart/flow_object.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {
// The serial frame: a start bit, eight data bits (least significant
// first), a stop bit; an address frame and a value frame per value.
constexpr int kFrameBits = 20;
// A value is sent as an address frame and a value frame of ten bits each, so kFrameBits counts one
// value's bits; all six addresses give 6 x 20 = 120 bits, exactly the bit buffer.
constexpr int kAddresses = 6;

// Joins the names with newlines between them and none after the last; an empty list gives
// whenEmpty instead.
CString JoinNames(const std::vector<CString>& names, const char* whenEmpty)
{
    if (names.empty()) return whenEmpty;
    CString out;
    for (size_t k = 0; k < names.size(); ++k) {
        if (k) out += "\n";
        out += names[k];
    }
    return out;
}

// Writes ten entries from bits[n] and advances n by ten: a 0 start bit, bits 0 to 7 of the byte, a
// 1 stop bit. For byte 5 that is 0,1,0,1,0,0,0,0,0,1.
void AppendByte(DWORD* bits, int& n, int byte)
{
    bits[n++] = 0;
    for (int b = 0; b < 8; ++b) bits[n++] = static_cast<DWORD>((byte >> b) & 1);
    bits[n++] = 1;
}
} // namespace

// ---- the solve ----

void CChip::Stamp(CMatrix* matrix)
{
    const CCircuit* d = GetDesign();
    if (!d) return;
    const double g = d->GetLogicConductance();
    const double high = d->GetLogicHighCurrent();
    const int range = d->GetAnalogRange();
    const int inputs = GetInputCount();
    const int da = DigitalCount() + AnalogueCount();
    // A pin at full scale sits at the logic supply (conductance G with the
    // high current into the node); any other value pulls to ground via G.
    for (int port = 0; port < GetPortCount(); ++port) {
        const CChipPort* p = m_ports[port];
        // A port drives when it lies past all inputs (an output) or is a send port among the
        // digital and analogue inputs; the reset port, at index da, is never stamped.
        const bool drives = port >= inputs || (port < da && p->m_nKind == CHIP_PIN_SEND);
        if (!drives) continue;
        CTerminal* t = GetPortTerminal(port);
        if (!t) continue;
        // Only a value exactly equal to range injects the high current, so with range 255 a value
        // of 254 stamps the same as 0.
        matrix->StampTransfer(g, p->m_nValue == range ? high : 0.0, t, nullptr, t, nullptr);
    }
}

void CChip::ReadPorts()
{
    const CCircuit* d = GetDesign();
    if (!d) return;
    const int range = d->GetAnalogRange();
    const double threshold = d->GetLogicThreshold();
    const double supply = d->GetLogicSupplyVoltage();
    // The min keeps the loop inside m_ports if the counts exceed the ports built.
    const int inputs = std::min(GetInputCount(), GetPortCount());
    for (int port = 0; port < inputs; ++port) {
        CChipPort* p = m_ports[port];
        // Send ports are set by the chip itself, so the node voltage must not overwrite them.
        if (p->m_nKind == CHIP_PIN_SEND) continue;
        const CTerminal* t = GetPortTerminal(port);
        if (!t) continue;
        const double v = t->GetVoltage();
        if (p->m_bDigital) {
            // A voltage exactly at the threshold reads 0; the value is range or 0, never in
            // between.
            p->m_nValue = v > threshold ? range : 0;
            continue;
        }
        // Truncated as the reading of a converter; a supply of 0 V or an
        // unsolved node reads 0, and the reading stays within 0 .. range.
        const double scaled = supply > 0.0 ? v / supply * range : 0.0;
        // With supply 5 V and range 255, 2 V scales to 102 and 4.99 V to 254.49, truncated to 254;
        // the negated test also sends a NaN to 0.
        if (!(scaled > 0.0)) p->m_nValue = 0;
        else if (scaled >= range) p->m_nValue = range;
        else p->m_nValue = static_cast<int>(scaled);
    }
}

int CChip::AfterStep()
{
    const int broken = CComponent::AfterStep();
    CCircuit* d = GetDesign();
    if (!d) return broken;
    // Inputs are read before the reset and serial steps, so both see this step's node voltages.
    ReadPorts();
    d->SetChanged();
    // Reset acts when low: any value short of full range restarts every run of this chip's
    // flowchart with refuse 0, on every step it stays low.
    if (m_nResetPin && !IsResetHigh()) ResetFlowchartRuns(0);
    if (m_bTransmitting) {
        if (m_nBitIndex >= 0 && m_nBitIndex < m_nBitCount && m_nBitIndex < kBitBufferSize) {
            // Each step puts one buffered bit on the send pins as 0 or full range; the step after
            // the last bit sets the line back to its idle full-range level.
            SetSendPins(Range() * static_cast<int>(m_bits[m_nBitIndex] ? 1 : 0));
            ++m_nBitIndex;
        } else {
            m_bTransmitting = 0;
            SetSendPins(Range());
        }
    }
    return broken;
}

void CChip::SetSendPins(int value)
{
    for (CChipPort* p : m_ports)
        if (p->m_nKind == CHIP_PIN_SEND) p->m_nValue = value;
}

// A flow start is restarted only when its program name equals m_strFlowchartName under != and it
// is also a CChipRunTarget.
void CChip::ResetFlowchartRuns(int refuse)
{
    const CCircuit* d = GetDesign();
    if (!d) return;
    for (CPart* p : d->CollectFlowStarts()) {
        auto* start = dynamic_cast<CFlowObject*>(p);
        if (!start) continue;
        CString name;
        start->GetProgramName(name);
        if (name != m_strFlowchartName) continue;
        if (auto* target = dynamic_cast<CChipRunTarget*>(start)) target->StartRunFromChip(refuse);
    }
}

// ---- the serial line ----

int CChip::StartTransmission(const int values[6], bool whole)
{
    // With serial off the buffer and state stay untouched, and 0 tells the caller nothing started.
    if (!m_bSerial) return 0;
    std::fill(std::begin(m_bits), std::end(m_bits), 0);
    m_bTransmitting = 1;
    int n = 0;
    int frames = 0;
    for (int a = 1; a <= kAddresses; ++a) {
        // A null values array counts as six -1 entries, so no frames are built.
        const int value = values ? values[a - 1] : -1;
        if (value == -1) continue;
        AppendByte(m_bits, n, a);
        // Only the low eight bits of a value are sent.
        AppendByte(m_bits, n, value & 0xFF);
        ++frames;
    }
    m_nBitIndex = 0;
    // With whole set, two values give 20 x 2 - 1 = 39 bits, the final stop bit left to the idle
    // level AfterStep restores; otherwise only the first 20 bits, one address and value, are sent.
    m_nBitCount = whole ? kFrameBits * frames - 1 : kFrameBits;
    // Nothing given and the whole set asked for: the line stays idle.
    if (m_nBitCount < 0) {
        m_nBitCount = 0;
        m_bTransmitting = 0;
    }
    // For 39 bits the result is 1 | 39 << 16 = 0x270001.
    return 1 | (m_nBitCount << 16);
}

int CChip::GetSendPinIndex() const
{
    // The first send port in port order, or kChipNoSuchPin when there is none.
    for (int i = 0; i < GetPortCount(); ++i)
        if (m_ports[i]->m_nKind == CHIP_PIN_SEND) return i;
    return kChipNoSuchPin;
}

int CChip::ReadReceivePin() const
{
    const int range = Range();
    for (const CChipPort* p : m_ports)
        if (p->m_nKind == CHIP_PIN_RECEIVE) return range > 0 ? p->m_nValue / range : 0;
    return kChipNoSuchPin;
}

// ---- outputs ----

bool CChip::SetOutputByName(const CString& name, int level)
{
    // The search covers only the ports after the inputs, reset port included, so an input of the
    // same name is never set; level 1 gives full range.
    const int port = FindPort(name, GetInputCount(), GetPortCount());
    if (port < 0) return 0;
    m_ports[port]->m_nValue = Range() * level;
    return 1;
}

int CChip::SetOutputsFromByte(int bits)
{
    const int inputs = GetInputCount(), range = Range();
    for (int j = 0; inputs + j < GetPortCount(); ++j)
        m_ports[inputs + j]->m_nValue = (j < 31 && ((bits >> j) & 1)) ? range : 0;
    return 1;
}

bool CChip::SetMotorPins(const CString& name, int direction)
{
    // The named port and the one after it form a pair: direction 0 drives the first high, 2 the
    // second high, any other value both low. At the last port only the first is set.
    const int k = FindPort(name, DigitalCount() + AnalogueCount(), GetPortCount());
    if (k < 0) return 0;
    const int range = Range();
    CChipPort* second = GetPort(k + 1);
    const int a = direction == 0 ? range : 0;
    const int b = direction == 2 ? range : 0;
    m_ports[k]->m_nValue = a;
    if (second) second->m_nValue = b;
    return 1;
}

int CChip::ResetPins()
{
    const int range = Range();
    // Send ports go to full range, the idle level of the serial line; all others go to 0. The port
    // count is returned.
    for (CChipPort* p : m_ports) p->m_nValue = p->m_nKind == CHIP_PIN_SEND ? range : 0;
    return GetPortCount();
}

// ---- inputs ----

int CChip::GetInputDigitalFlag(const CString& name) const
{
    // Only the digital and analogue inputs are searched; an unknown name reads as 0, not digital.
    const int port = FindPort(name, 0, DigitalCount() + AnalogueCount());
    return port < 0 ? 0 : m_ports[port]->m_bDigital;
}

int CChip::GetInputValue(const CString& name) const
{
    const int port = FindPort(name, 0, DigitalCount() + AnalogueCount());
    return port < 0 ? kChipNoSuchInput : m_ports[port]->m_nValue;
}

bool CChip::IsResetHigh() const
{
    // The reset port sits right after the analogue inputs; this reads that port whether or not a
    // reset pin exists, and AfterStep checks m_nResetPin first.
    const CChipPort* p = GetPort(DigitalCount() + AnalogueCount());
    return p && p->m_nValue == Range();
}

int CChip::ReadDigitalByte() const
{
    const int range = Range();
    int sum = 0;
    // Bit i is set when digital input i is at full range; send ports, and on the USART class the
    // receive pin, add nothing. Inputs 0 and 2 high give 5.
    for (int i = 0; i < std::min({DigitalCount(), GetPortCount(), 31}); ++i) {
        const CChipPort* p = m_ports[i];
        if (!p->m_bDigital || p->m_nKind == CHIP_PIN_SEND) continue;
        if (m_nClassCode == CHIP_PIC28_USART && p->m_nKind == CHIP_PIN_RECEIVE) continue;
        if (p->m_nValue == range) sum += 1 << i;
    }
    return sum;
}

int CChip::ReadAnalogInput(int i) const
{
    const int port = DigitalCount() + i;
    const CChipPort* p = i >= 0 ? GetPort(port) : nullptr;
    // i counts from the first analogue port; an index outside the analogue block, a digital port
    // or any non-input kind gives kChipNotAnalogue.
    if (!p || port >= DigitalCount() + AnalogueCount() || p->m_bDigital || p->m_nKind != CHIP_PIN_INPUT)
        return kChipNotAnalogue;
    return p->m_nValue;
}

// ---- look-ups by name ----

CString CChip::GetNextOutputName(const CString& name) const
{
    // The search stops one short of the last port so port + 1 always exists; the last output or an
    // unknown name gives kChipNoNextOutput.
    const int port = FindPort(name, GetInputCount(), GetPortCount() - 1);
    return port < 0 ? CString(kChipNoNextOutput) : m_ports[port + 1]->m_strName;
}

CString CChip::GetMotorOutputNames() const
{
    std::vector<CString> names;
    // Starts at the second-last port because a motor pair needs the port after it; names come out
    // in reverse port order, unnamed ports skipped.
    for (int port = GetPortCount() - 2; port >= GetInputCount(); --port)
        if (m_ports[port]->IsNamed()) names.push_back(m_ports[port]->m_strName);
    return JoinNames(names, "Output 1");
}

CString CChip::GetOutputNames() const
{
    std::vector<CString> names;
    // Outputs are listed from the last port down, so the names run in reverse port order.
    for (int port = GetPortCount() - 1; port >= GetInputCount(); --port)
        if (m_ports[port]->IsNamed()) names.push_back(m_ports[port]->m_strName);
    return JoinNames(names, "Output 0");
}

CString CChip::GetAnalogInputNames() const
{
    std::vector<CString> names;
    const int d = DigitalCount();
    for (int port = d; port < std::min(d + AnalogueCount(), GetPortCount()); ++port)
        if (m_ports[port]->IsNamed()) names.push_back(m_ports[port]->m_strName);
    return JoinNames(names, "a_Input0");
}

CString CChip::GetInputNames() const
{
    std::vector<CString> names;
    for (int port = 0; port < std::min(DigitalCount() + AnalogueCount(), GetPortCount()); ++port)
        if (m_ports[port]->IsNamed()) names.push_back(m_ports[port]->m_strName);
    return JoinNames(names, "Input0");
}

int CChip::GetDigitalPinIndex(const CString& name) const
{
    const int port = FindPort(name, 0, GetPortCount());
    if (port < 0) return kChipNoSuchPin;
    // All ports are searched; a name found on an analogue port gives kChipAnaloguePin instead of
    // its index.
    return m_ports[port]->m_bDigital ? port : kChipAnaloguePin;
}

int CChip::GetAnalogPinIndex(const CString& name) const
{
    const int port = FindPort(name, 0, GetPortCount());
    if (port < 0) return kChipNoSuchPin;
    // The result counts from the first analogue port: port 6 with four digital inputs gives 2.
    return m_ports[port]->m_bDigital ? kChipDigitalPin : port - DigitalCount();
}

int CChip::IsAnalogPin(const CString& name) const
{
    const int port = FindPort(name, 0, GetPortCount());
    if (port < 0) return kChipNoSuchPin;
    return m_ports[port]->m_bDigital ? 0 : 1;
}

CString CChip::GetDigitalInputName(int i) const
{
    if (i >= 0 && i < DigitalCount() && i < GetPortCount()) return m_ports[i]->m_strName;
    // An index outside the group still gives a name, such as "Input3", never an empty string.
    return "Input" + FormatInt(i);
}

CString CChip::GetAnalogInputName(int i) const
{
    const int port = DigitalCount() + i;
    if (i >= 0 && i < AnalogueCount() && port < GetPortCount()) return m_ports[port]->m_strName;
    return "a_Input" + FormatInt(i);
}

CString CChip::GetOutputName(int i) const
{
    const int port = GetInputCount() + i;
    if (i >= 0 && i < OutputCount() && port < GetPortCount()) return m_ports[port]->m_strName;
    return "Output" + FormatInt(i);
}

void CChip::SetDigitalInputName(int i, const CString& name)
{
    // An index outside the digital inputs is ignored without any signal.
    if (i >= 0 && i < DigitalCount()) RenamePort(i, name);
}

void CChip::SetAnalogInputName(int i, const CString& name)
{
    if (i >= 0 && i < AnalogueCount()) RenamePort(DigitalCount() + i, name);
}

void CChip::SetOutputName(int i, const CString& name)
{
    if (i >= 0 && i < OutputCount()) RenamePort(GetInputCount() + i, name);
}

CString CChip::GetPinName(int i) const
{
    // i skips the reset port: with a reset pin, indices from the first output on shift by one.
    // With four digital inputs, no analogue ones and reset on, i = 4 reads port 5, the first
    // output.
    const int port = (i < DigitalCount() + AnalogueCount() || !m_nResetPin) ? i : i + 1;
    const CChipPort* p = GetPort(port);
    return p ? p->m_strName : CString();
}

void CChip::SetPinName(int i, const CString& name)
{
    const int port = (i < DigitalCount() + AnalogueCount() || !m_nResetPin) ? i : i + 1;
    RenamePort(port, name);
}

// ---- the design's flowcharts ----

CString CChip::GetFreeFlowchartNames() const
{
    const CCircuit* d = GetDesign();
    std::vector<CString> names;
    if (d)
        for (CPart* p : d->CollectFlowStarts()) {
            auto* start = dynamic_cast<CFlowObject*>(p);
            if (!start) continue;
            CString name;
            start->GetProgramName(name);
            if (!IsFlowchartNameUsed(name)) names.push_back(name);
        }
    // With no free flowchart the chip's own flowchart name is offered, so the list is never empty.
    if (names.empty()) return m_strFlowchartName;
    return JoinNames(names, "");
}

// ---- the advanced dialog's choices ----

void CChip::BuildInputCountChoices()
{
    const CString name = GetClassName();
    if (name == "STAMP") {
        m_strInputCountChoices.clear();
        // STAMP lists 2 up to the maximum digital count less the outputs: a maximum of 16 with 8
        // outputs gives 2 to 8, and nothing when that difference is below 2.
        for (int n = 2; n <= m_nMaxDigital - OutputCount(); ++n) {
            if (!m_strInputCountChoices.empty()) m_strInputCountChoices += "\n";
            m_strInputCountChoices += FormatInt(n);
        }
    } else if (name == "Generic") {
        m_strInputCountChoices = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16";
    } else if (name == "18 pin PIC") {
        m_strInputCountChoices = "1\n2\n3\n4";
    } else {
        // Both 28 pin classes, with and without USART, take the list 1 to 8.
        m_strInputCountChoices = "1\n2\n3\n4\n5\n6\n7\n8";
    }
}

void CChip::BuildOutputCountChoices()
{
    const CString name = GetClassName();
    if (name == "STAMP") {
        m_strOutputCountChoices.clear();
        // STAMP's output list runs from 2 to the maximum less the digital and analogue inputs.
        for (int n = 2; n <= m_nMaxOutputs - DigitalCount() - AnalogueCount(); ++n) {
            if (!m_strOutputCountChoices.empty()) m_strOutputCountChoices += "\n";
            m_strOutputCountChoices += FormatInt(n);
        }
    } else if (name == "Generic") {
        m_strOutputCountChoices = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16";
    } else {
        m_strOutputCountChoices = "1\n2\n3\n4\n5\n6\n7\n8";
    }
}

// ---- class ----

CString CChip::GetClassName() const
{
    switch (m_nClassCode) {
    case CHIP_GENERIC: return "Generic";
    case CHIP_PIC18: return "18 pin PIC";
    case CHIP_PIC28_USART: return "28 pin PIC (USART)";
    case CHIP_STAMP: return "STAMP";
    // Any other code, including CHIP_INITIAL, reads as the plain 28 pin PIC.
    default: return "28 pin PIC";
    }
}

void CChip::SetClassByName(const CString& name)
{
    int code = -1;
    if (name == "Generic") code = CHIP_GENERIC;
    else if (name == "18 pin PIC") code = CHIP_PIC18;
    else if (name == "28 pin PIC") code = CHIP_PIC28;
    else if (name == "28 pin PIC (USART)") code = CHIP_PIC28_USART;
    else if (name == "STAMP") code = CHIP_STAMP;
    // An unknown name leaves the class as it is; the changed flag is set only on a real change and
    // is never cleared here.
    if (code < 0) return;
    if (code != m_nClassCode) m_bClassChanged = 1;
    m_nClassCode = code;
}
