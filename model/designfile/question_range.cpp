/*
 * Keeps a numbered table of question links for a design and scores it. Each CQuestionRange has
 * count slots, where slot n-1 holds the link registered under number n, and each registered link
 * points back through its range field. CheckQuestionNumbers rebuilds the table from the links that
 * CollectInTree gathers, using labels and the added collectors, from this design and from each
 * linked range's design. A linked range defers to the first range in its links as its master. The
 * question source installed at startup reads the score and answers through that master and lets a
 * departing link clear its slot.
 */
#include "model/designfile/question_range.h"

#include "model/parts/parttree.h"
#include "model/text/markers.h"
#include "model/text/textlabel.h"
#include "platform/messagebox.h"
#include "platform/shared_functions.h"
#include "platform/strings.h"

#include <algorithm>

WB_IMPLEMENT_SERIAL(CQuestionRange, "CObject", 2)

namespace {

std::vector<CQuestionRange::Collector>& Collectors()
{
    // The list is a function-local static, so it is built on first use, whichever caller comes
    // first.
    static std::vector<CQuestionRange::Collector> list;
    return list;
}

bool EqualNoCase(const CString& a, const CString& b)
{
    CString x = a, y = b;
    return x.MakeUpper() == y.MakeUpper();
}

void CollectInTree(CPart* part, std::vector<CQuestionLink*>& out)
{
    // Walks the siblings in order and descends into each one's children, so links come out in
    // depth-first order. One part may add a link from the label test and more from each collector.
    for (CPart* p = part; p; p = p->GetNextSibling()) {
        // A label that only remarks on a question (its answer, the right
        // answer, a response) names the question without being it.
        if (auto* label = dynamic_cast<CTextLabel*>(p); label && (label->flags & kTextQuestion))
            out.push_back(&label->question);
        for (const auto& c : Collectors()) c(p, out);
        CollectInTree(p->GetFirstChild(), out);
    }
}

// Lets a question that goes away release its entry, and lets the text
// parts read the score and the answers of their design's master range.
class CRangeQuestionSource : public CQuestionSource {
public:
    int CountCorrect(CPartTree* d) override
    {
        CQuestionRange* r = Master(d);
        if (!r) return 0;
        CQuestionCounts c;
        r->CountAnswers(c);
        return c.correct;
    }
    bool Lookup(CPartTree* d, int number, QuestionState* out) override
    {
        CQuestionRange* r = Master(d);
        const CQuestionLink* q = r ? r->GetLink(number) : nullptr;
        if (!q) return false;
        out->userAnswer = q->userAnswer;
        out->correctAnswer = q->correctAnswer;
        out->correct = IsQuestionCorrect(*q);
        return true;
    }
    void Release(CQuestionLink* link) override
    {
        // A link that is in no range (a null range) has nothing to release.
        if (auto* r = static_cast<CQuestionRange*>(link->range)) r->ReleaseQuestion(link);
    }

private:
    static CQuestionRange* Master(CPartTree* d)
    {
        // If no RangeOfDesign hook is installed, or the design yields no range, there is no
        // master; CountCorrect then gives 0 and Lookup gives false.
        CQuestionRange* own = d && CQuestionRange::RangeOfDesign() ? CQuestionRange::RangeOfDesign()(d) : nullptr;
        return own ? own->GetMasterRange() : nullptr;
    }
};

CRangeQuestionSource g_rangeSource;
// Installed when this file is linked: every program that has question
// ranges routes the question links' release through them.
const bool g_installed = [] {
    CQuestionSource::Install(&g_rangeSource);
    return true;
}();

} // namespace

CQuestionRange* (*&CQuestionRange::RangeOfDesign())(CPartTree*)
{
    // The hook starts null. The function returns a reference to it so a caller can assign the
    // function that finds a design's range.
    static CQuestionRange* (*hook)(CPartTree*) = nullptr;
    return hook;
}

bool IsQuestionCorrect(const CQuestionLink& q)
{
    // White space round either answer (a space typed before the number, a
    // line break from an older file) does not make an answer wrong.
    if (q.kind == 0) return EqualNoCase(TrimAnswer(q.userAnswer), TrimAnswer(q.correctAnswer));
    // A kind 2 question is correct when its picture is selected. Any other kind, including 1,
    // never counts as correct.
    if (q.kind == 2) return q.pictureSelected != 0;
    return false;
}

CQuestionRange::~CQuestionRange()
{
    // Links that still point here are detached, and each linked range drops this one from its own
    // links.
    for (CQuestionLink* q : questions)
        if (q && q->range == this) q->range = nullptr;
    for (CQuestionRange* r : links) {
        auto& back = r->links;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
    }
}

void CQuestionRange::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Only the count, name and linked flag are stored. The slots are not stored and come back
        // empty on loading.
        ar << count << name << static_cast<WORD>(linked);
        return;
    }
    LONG n = 0;
    WORD w = 0;
    ar >> n >> name >> w;
    linked = w;
    NormalizePathSeparators(name);
    // The count sizes the array: a damaged count must not.
    count = std::clamp<LONG>(n, 0, kMaxQuestionCount);
    // Links that were held before loading are detached before the slots are replaced with count
    // empty entries.
    for (CQuestionLink* q : questions)
        if (q && q->range == this) q->range = nullptr;
    questions.assign(static_cast<size_t>(count), nullptr);
}

CQuestionRange* CQuestionRange::GetMasterRange()
{
    // An unlinked range is its own master. A linked range with no links has no master.
    if (!linked) return this;
    return links.empty() ? nullptr : links.front();
}

void CQuestionRange::AddLink(CQuestionRange* range)
{
    if (!range || std::find(links.begin(), links.end(), range) != links.end()) return;
    // A linked range keeps at most one link, so a new one replaces the old. An unlinked range
    // gathers any number, without duplicates.
    if (linked) links.clear();
    links.push_back(range);
}

void CQuestionRange::RemoveLink(CQuestionRange* range)
{
    // A linked range drops its link whatever range is passed.
    if (linked) {
        links.clear();
        return;
    }
    auto it = std::find(links.begin(), links.end(), range);
    if (it != links.end()) links.erase(it);
}

CQuestionLink* CQuestionRange::GetLink(int n) const
{
    // Numbers start at 1: n = 1 reads slot 0. An n of 0 or below, or beyond count or the vector,
    // gives null.
    if (n <= 0 || n > count || static_cast<size_t>(n) > questions.size()) return nullptr;
    return questions[static_cast<size_t>(n - 1)];
}

void CQuestionRange::Resize(int n)
{
    // Shrinking detaches the links in the slots that are dropped. Growing adds empty slots.
    n = std::clamp<int>(n, 0, kMaxQuestionCount);
    count = n;
    if (questions.size() > static_cast<size_t>(n))
        for (size_t i = static_cast<size_t>(n); i < questions.size(); ++i)
            if (questions[i] && questions[i]->range == this) questions[i]->range = nullptr;
    questions.resize(static_cast<size_t>(n), nullptr);
}

int CQuestionRange::Register(CQuestionLink* q)
{
    // Kind 1 links are refused without taking a slot. A slot held by another link is a conflict,
    // while registering the same link again succeeds.
    if (!q || q->number == 0 || q->number > count || q->number > questions.size()) return QR_INVALID;
    if (q->kind == 1) return QR_PICTURE_NOT_CORRECT;
    CQuestionLink*& entry = questions[q->number - 1u];
    if (!entry || entry == q) {
        entry = q;
        return QR_REGISTERED;
    }
    return QR_CONFLICT;
}

int CQuestionRange::SetRange(CQuestionLink* q)
{
    if (!q) return QR_INVALID;
    // The link leaves its old range first, so it is never in two ranges. If registration fails it
    // is left in none.
    if (auto* old = static_cast<CQuestionRange*>(q->range)) old->ReleaseQuestion(q);
    q->range = nullptr;
    const int r = Register(q);
    if (r == QR_REGISTERED) q->range = this;
    return r;
}

void CQuestionRange::ReleaseQuestion(CQuestionLink* q)
{
    for (CQuestionLink*& e : questions)
        if (e == q) e = nullptr;
}

void CQuestionRange::CountAnswers(CQuestionCounts& c) const
{
    c = CQuestionCounts();
    for (const CQuestionLink* q : questions) {
        if (!q) continue;
        ++c.present;
        if (IsQuestionCorrect(*q)) ++c.correct;
        // A text question counts as answered when it has a user answer; other kinds always count
        // as answered. The total is count, even when slots are empty.
        if (!q->userAnswer.IsEmpty() || q->kind != 0) ++c.answered;
    }
    c.total = count;
}

void CQuestionRange::AddCollector(Collector c) { Collectors().push_back(std::move(c)); }

std::vector<CQuestionLink*> CQuestionRange::CollectQuestions(CPartTree* d)
{
    std::vector<CQuestionLink*> out;
    if (d) CollectInTree(d->GetFirstChild(), out);
    return out;
}

void CQuestionRange::CheckQuestionNumbers()
{
    // This design comes first, then each linked range's design once.
    std::vector<CPartTree*> designs{design};
    for (CQuestionRange* r : links)
        if (r && std::find(designs.begin(), designs.end(), r->design) == designs.end()) designs.push_back(r->design);
    std::vector<CQuestionLink*> all;
    for (CPartTree* d : designs) {
        auto qs = CollectQuestions(d);
        all.insert(all.end(), qs.begin(), qs.end());
    }
    int highest = count;
    // The table grows to fit the highest number found, clamped to kMaxQuestionCount. It never
    // shrinks here.
    for (CQuestionLink* q : all) highest = std::max<int>(highest, q->number);
    if (highest > count) Resize(highest);

    // All slots are emptied and then refilled in collection order, so the first link found with a
    // given number keeps that number.
    for (CQuestionLink*& e : questions) e = nullptr;
    bool reported = false;
    for (CQuestionLink* q : all) {
        q->range = nullptr;
        const int r = Register(q);
        if (r == QR_REGISTERED) {
            q->range = this;
        } else if (r == QR_CONFLICT) {
            CQuestionLink* holder = GetLink(q->number);
            // When two picture questions share a number, the later one becomes kind 1, which never
            // registers or counts as correct, and each such case gets its own message. For all
            // other conflicts, only the first one is reported.
            if (q->kind == 2 && holder && holder->kind == 2) {
                q->kind = 1;
                WbMessageBox(LoadResString(36617) + std::to_string(q->number), MB_OK);
            } else if (!reported) {
                reported = true;
                WbMessageBox(LoadResString(36586) + std::to_string(q->number), MB_OK);
            }
        }
    }
}
