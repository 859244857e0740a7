// Every element kind exported on a real microcontroller part of every
// class, in the three program languages.  The chip is made by the part
// catalogue from the Add command's id and dropped into the design, its
// class chosen on its property toolbar, as a teacher does; each flowchart
// is start -> the element -> stop (a two-exit element: a stop on each
// exit).  The expected texts were written by hand from the export rules
// and the class table (tests/data/flowexport/<form>.txt): one file per
// element form, one section per class and language, which a section
// header may name several of ("== 28 pin PIC, Generic | BASIC C2").
#include "flow_vars_support.h"
#include "flowchart/chip_options.h"
#include "flowchart/flow_decision.h"
#include "flowchart/flow_motor.h"
#include "flowchart/flow_output.h"
#include "flowchart/flow_serial.h"
#include "flowchart/flow_testbit.h"
#include "flowchart/flow_xanal.h"
#include "model/parts/catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kAddChip = 33865;
const char* const kClasses[] = {"STAMP", "18 pin PIC", "28 pin PIC", "28 pin PIC (USART)", "Generic"};
const char* const kLanguages[] = {"BASIC C1", "BASIC C2", "Assembly"};

struct Expected {
    int code = -1;
    std::string text;
};

std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t a = item.find_first_not_of(' '), b = item.find_last_not_of(' ');
        if (a != std::string::npos) out.push_back(item.substr(a, b - a + 1));
    }
    return out;
}

// "class|language" -> the section written for it.  Lines starting with
// "#" before the first section are comments.
std::map<std::string, Expected> ReadExpected(const std::string& form)
{
    std::ifstream in(std::string(WB_TEST_DATA) + "/flowexport/" + form + ".txt", std::ios::binary);
    std::map<std::string, Expected> out;
    std::vector<std::string> keys;
    Expected current;
    bool inSection = false;
    auto flush = [&] {
        for (const std::string& k : keys) {
            EXPECT_EQ(out.count(k), 0u) << form << ": " << k << " written twice";
            out[k] = current;
        }
    };
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            if (inSection) flush();
            const size_t bar = line.find('|');
            keys.clear();
            for (const std::string& c : SplitList(line.substr(3, bar - 3)))
                for (const std::string& l : SplitList(line.substr(bar + 1))) keys.push_back(c + "|" + l);
            current = Expected{};
            inSection = true;
            if (std::getline(in, line) && line.rfind("code ", 0) == 0) current.code = std::stoi(line.substr(5));
            continue;
        }
        if (inSection) current.text += line + "\n";
    }
    if (inSection) flush();
    return out;
}

// "Advanced Microcontroller Options" with "USART Pins" unticked and OK.
class CUsartOffDialog : public CChipDialogHost {
public:
    bool Edit(CAdvancedChipForm& form) override
    {
        form.SetUsart(false);
        return true;
    }
};

struct ChipExportBench : ChipFlowBench {
    CChip* chip = nullptr;
    CFlowStart* start = nullptr;

    // The chip from the Add command, placed, then given its class on its
    // property toolbar (the toolbar's re-lay-out runs the rebuild).
    ChipExportBench(const CString& cls, bool serial)
    {
        int extra = 0;
        chip = dynamic_cast<CChip*>(PartCatalogue::Get().CreateById(kAddChip, nullptr, &extra));
        chip->m_rect = CRect(600, 40, 600, 40);
        chip->m_pCircuit = &d;
        chip->InitVariant(chip->GetRuntimeClass());
        chip->Initialise();
        d.AddChild(chip);
        chip->Drop(&d);
        // The toolbar offers "28 pin PIC"; it takes the USART pins unless
        // the advanced options turn them off.
        const bool pic28 = cls == "28 pin PIC" || cls == "28 pin PIC (USART)";
        chip->OnPropertyCommand(36059, pic28 ? CString("28 pin PIC") : cls);
        chip->ApplySettingsText();
        if (cls == "28 pin PIC") {
            CUsartOffDialog dialog;
            CChipDialogHost* old = CChipDialogHost::Install(&dialog);
            chip->OnPropertyCommand(36074, CString());
            CChipDialogHost::Install(old);
            chip->ApplySettingsText();
        }
        if (serial) {
            chip->OnPropertyCommand(36114, CString());
            chip->ApplySettingsText();
        }
        start = AddFlow<CFlowStart>(100, 40);
    }
    void Line(CFlowObject* element)
    {
        auto* stop = AddFlow<CFlowStop>(100, 300);
        Join(start->GetOutputTerminal(), element->GetTerminal(0));
        Join(element->GetOutputTerminal(), stop->GetTerminal(0));
    }
    void Branch(CFlowObject* element)
    {
        auto* yes = AddFlow<CFlowStop>(400, 300);
        auto* no = AddFlow<CFlowStop>(60, 400);
        Join(start->GetOutputTerminal(), element->GetTerminal(0));
        Join(element->GetTerminal(1), yes->GetTerminal(0));
        Join(element->GetTerminal(2), no->GetTerminal(0));
    }
};

// The element of a form, set up on its property toolbar's commands.
struct Form {
    const char* name;
    bool serial;
    std::function<void(ChipExportBench&)> build;
};

CFlowDecision* Decision(ChipExportBench& b, const char* input, const char* test, const char* value)
{
    auto* dec = b.AddFlow<CFlowDecision>(60, 120);
    EXPECT_EQ(dec->OnPropertyCommand(36053, input), 65);
    EXPECT_EQ(dec->OnPropertyCommand(36059, test), 65);
    if (value) {
        EXPECT_EQ(dec->OnPropertyCommand(36065, value), 65);
    }
    b.Branch(dec);
    return dec;
}

const Form kForms[] = {
    {"decision_on", false, [](ChipExportBench& b) { Decision(b, "Input0", "On", nullptr); }},
    {"decision_off", false, [](ChipExportBench& b) { Decision(b, "Input1", "Off", nullptr); }},
    {"decision_compare", false, [](ChipExportBench& b) { Decision(b, "a_Input0", " > ", "100"); }},
    {"decision_variable", false, [](ChipExportBench& b) { Decision(b, "a_Input1", " <= ", "level"); }},
    {"decision_digital_compare", false, [](ChipExportBench& b) { Decision(b, "Input0", " = ", "5"); }},
    {"decision_analogue_on", false, [](ChipExportBench& b) { Decision(b, "a_Input0", "On", nullptr); }},
    {"output_on", false,
     [](ChipExportBench& b) {
         auto* out = b.AddFlow<CFlowOutput>(100, 120);
         EXPECT_EQ(out->OnPropertyCommand(36059, "Output1"), 65);
         b.Line(out);
     }},
    {"output_all", false,
     [](ChipExportBench& b) {
         auto* out = b.AddFlow<CFlowOutput>(100, 120);
         EXPECT_EQ(out->OnPropertyCommand(36053, "Outputs = "), 17);
         EXPECT_EQ(out->OnPropertyCommand(36065, "5") & 0x40, 0x40);
         b.Line(out);
     }},
    {"motor", false,
     [](ChipExportBench& b) {
         auto* motor = b.AddFlow<CFlowMotor>(100, 120);
         EXPECT_EQ(motor->OnPropertyCommand(36065, "Backwards"), 65);
         b.Line(motor);
     }},
    {"analogue_read", false,
     [](ChipExportBench& b) {
         auto* read = b.AddFlow<CFlowXanal>(100, 120);
         EXPECT_EQ(read->OnPropertyCommand(36053, "level"), 65);
         EXPECT_EQ(read->OnPropertyCommand(36059, "a_Input0"), 65);
         b.Line(read);
     }},
    {"bit_test", false,
     [](ChipExportBench& b) {
         auto* bit = b.AddFlow<CFlowTestBit>(60, 120);
         EXPECT_EQ(bit->OnPropertyCommand(36059, "2"), 65);
         b.Branch(bit);
     }},
    {"serial_send", true,
     [](ChipExportBench& b) {
         auto* send = b.AddFlow<CFlowSend>(100, 120);
         b.Line(send);
     }},
    {"serial_receive", true,
     [](ChipExportBench& b) {
         auto* receive = b.AddFlow<CFlowReceive>(100, 120);
         b.Line(receive);
     }},
};

} // namespace

TEST(FlowChipExport, EveryElementOnEveryClassInEveryLanguage)
{
    for (const Form& form : kForms) {
        const std::map<std::string, Expected> expected = ReadExpected(form.name);
        for (const char* cls : kClasses)
            for (const char* language : kLanguages) {
                const std::string key = std::string(cls) + "|" + language;
                const auto it = expected.find(key);
                if (it == expected.end()) {
                    ADD_FAILURE() << form.name << ": no section for " << key;
                    continue;
                }
                ChipExportBench b(cls, form.serial);
                ASSERT_EQ(b.chip->GetClassName(), cls);
                form.build(b);
                b.d.SetProgramLanguage(language);
                b.d.ResetRun(0);
                CString text;
                int code = -1;
                b.start->ExportBasic(text, &code);
                EXPECT_EQ(code, it->second.code) << form.name << " " << key;
                EXPECT_EQ(text, it->second.text) << form.name << " " << key;
            }
    }
}
