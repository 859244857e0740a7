// URL requests and the streams that answer them: movies into levels and
// sprites, form-encoded variables into timelines, "FSCommand:" to the host.
#include <cstring>

#include "movieplayer/player/number_text.h"
#include "movieplayer/player/player.h"

namespace movie {

namespace {

// What a POST sends: a header block naming the form encoding and the data's
// length, a blank line, the data and a line feed.
std::string PostBlock(const std::string& data)
{
    // Content-length counts only the data's bytes, not the line feed added after them: for data
    // "a=1" the block ends "Content-length: 3", a blank line, "a=1" and a line feed.
    return "Content-type: application/x-www-form-urlencoded\nContent-length: " + std::to_string(data.size()) +
           "\n\n" + data + "\n";
}

}  // namespace

// Gives N for a target that starts with "_level" or "_flash" and continues with one or more
// decimal digits, e.g. "_level12" gives 12; a bare prefix, any non-digit, a value above 65535 or
// any other target gives -1.
int SPlayer::ParseLevelNumber(const std::string& target)
{
    const char* prefixes[] = {"_level", "_flash"};
    for (const char* p : prefixes) {
        if (!StartsWithNoCase(target, p)) continue;
        size_t i = std::strlen(p);
        if (i == target.size()) return -1;
        long n = 0;
        for (; i < target.size(); ++i) {
            char c = target[i];
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
            // Checked after each digit, so a long run of digits cannot overflow n.
            if (n > 0xFFFF) return -1;
        }
        return int(n);
    }
    return -1;
}

void SPlayer::GetURLRequest(const std::string& url, const std::string& target, const std::string& postData, int flags)
{
    // "FSCommand:" is 10 characters: the rest of the url is the command and the target becomes its
    // arguments.
    if (StartsWithNoCase(url, "FSCommand:")) {
        FSCommand(url.substr(10), target);
        return;
    }
    const int level = ParseLevelNumber(target);
    auto owner = std::make_unique<StreamOwner>();
    // Neither a level nor a sprite: the request goes to a window with no owner, with an empty
    // target sent as "_self".
    if (level < 0 && !(flags & kUrlSpriteTarget)) {
        owner.reset();
        const std::string window = target.empty() ? "_self" : target;
        if (postData.empty()) GetURL(url, window, nullptr);
        else PostURL(url, window, PostBlock(postData), nullptr);
        return;
    }
    if (flags & kUrlSpriteTarget) {
        Timeline* root = Root();
        Timeline* t = root ? ResolveTarget(root, target) : nullptr;
        // A sprite path that does not resolve from level 0 drops the request.
        if (!t) return;
        if (!(flags & kUrlLoadVariables)) {
            Instance* inst = t->GetInstance();
            // A level's root that is not a loaded movie goes through GetLevel; any other sprite is
            // emptied by LoadIntoSprite, and the new container becomes the target whose path the
            // owner records.
            if (t->IsRoot() && !t->IsLoadedMovie()) {
                GetLevel(t->Level(), false);
            } else if (inst) {
                Timeline* fresh = nullptr;
                LoadIntoSprite(inst, &fresh);
                if (!fresh) return;
                t = fresh;
            }
        }
        owner->spritePath = TargetPath(t);
        // The root's path is empty, and StreamInNew reads an empty spritePath as no sprite, so "/"
        // stands for it.
        if (owner->spritePath.empty()) owner->spritePath.assign(1, '/');
        owner->loadVariables = flags & kUrlLoadVariables;
    } else {
        // Loading an empty url into a level unloads that level instead of requesting anything.
        if (url.empty() && !(flags & (kUrlLoadVariables | kUrlSpriteTarget))) {
            RemoveLevel(level);
            return;
        }
        owner->level = level;
        owner->loadVariables = flags & kUrlLoadVariables;
        // Before the first movie has arrived, StreamInNew sets up the level itself.
        if (!(flags & kUrlLoadVariables) && !firstLoad_) GetLevel(level, false);
    }
    if (postData.empty()) GetURL(url, target, std::move(owner));
    else PostURL(url, target, PostBlock(postData), std::move(owner));
}

// Children are removed one depth at a time until none are left; the old timeline is unloaded and
// detached before the new one replaces it.
void SPlayer::LoadIntoSprite(Instance* inst, Timeline** out)
{
    // The sprite gives up its children and its own timeline and becomes the
    // container of a movie that arrives later.
    while (inst->children) display_.RemoveObject(inst, inst->children->depth);
    if (inst->sprite) {
        UnloadTimeline(inst->sprite.get());
        inst->sprite->Detach();
    }
    std::unique_ptr<Timeline> t = Timeline::CreateLoadedMovie(&display_, inst);
    *out = t.get();
    inst->sprite = std::move(t);
    display_.MarkChanged(inst);
}

std::unique_ptr<MovieStream> SPlayer::StreamInNew(const std::string& url, std::unique_ptr<StreamOwner> owner)
{
    auto s = std::make_unique<MovieStream>();
    s->url = url;
    Timeline* t = nullptr;
    // The first stream ever opened goes to level 0, whatever its owner asks, and is marked so that
    // its header sizes the screen.
    if (firstLoad_) {
        t = GetLevel(0, false);
        s->firstMovie = true;
        firstUrl_ = url;
        firstLoad_ = false;
        // A new movie in level 0 runs its scripts again after a runaway one.
        aborted_ = false;
    } else if (owner && owner->loadVariables) {
        // No timeline: the bytes are gathered, and StreamInDestroy parses them as variables.
        s->collecting = true;
        s->level = owner->level;
        s->spritePath = owner->spritePath;
        return s;
    } else if (owner && !owner->spritePath.empty()) {
        Timeline* root = Root();
        Timeline* target = root ? ResolveTarget(root, owner->spritePath) : nullptr;
        if (!target) return s;
        // An empty loaded movie (the container GetURLRequest made) takes the stream as it is; a
        // sprite is emptied now; a level root goes through GetLevel.
        if (target->IsLoadedMovie() && target->IsRoot() && target->Movie().Received() == 0) {
            t = target;
        } else if (Instance* inst = target->GetInstance(); inst && !(target->IsRoot() && !target->IsLoadedMovie())) {
            LoadIntoSprite(inst, &t);
        } else {
            t = GetLevel(target->Level(), false);
        }
    } else if (owner && owner->level >= 0) {
        t = GetLevel(owner->level, false);
        if (owner->level == 0) aborted_ = false;
    } else if (owner) {
        return s;   // a negative owner: dropped
    } else {
        t = GetLevel(0, false);
        aborted_ = false;
    }
    // With no timeline, StreamWrite returns -1 for every piece of this stream.
    if (!t) return s;
    s->timeline = t;
    t->stream = s.get();
    t->url = url;
    // A query string's variables land in the receiving timeline as soon as the stream opens.
    if (size_t q = url.find('?'); q != std::string::npos) ParseFormVariables(url.substr(q + 1), t->Variables());
    return s;
}

int SPlayer::StreamWrite(MovieStream* s, const uint8_t* data, size_t n)
{
    if (!s) return -1;
    if (s->collecting) {
        s->collected.append(reinterpret_cast<const char*>(data), n);
        return int(n);
    }
    Timeline* t = s->timeline;
    if (!t) return -1;
    bool hadHeader = t->Movie().HeaderRead();
    t->Append(data, n);
    // Runs once, on the piece that completes the first movie's header. The frame is in twips, 20
    // to a pixel, so a frame 11000 wide and 8000 high gives a 550×400 screen.
    if (s->firstMovie && !hadHeader && t->Movie().HeaderRead()) {
        const MovieBuffer& m = t->Movie();
        ResizeScreen((m.FrameXMax() - m.FrameXMin()) / 20, (m.FrameYMax() - m.FrameYMin()) / 20);
        s->firstMovie = false;
    }
    if (t == Root()) StartCheck();
    return int(n);
}

void SPlayer::StreamInDestroy(std::unique_ptr<MovieStream> s)
{
    if (!s) return;
    if (Timeline* t = s->timeline) {
        t->stream = nullptr;
        // firstMovie is still set only when no write completed the header, so the screen is sized
        // here instead.
        if (s->firstMovie && t->Movie().HeaderRead()) {
            const MovieBuffer& m = t->Movie();
            ResizeScreen((m.FrameXMax() - m.FrameXMin()) / 20, (m.FrameYMax() - m.FrameYMin()) / 20);
        }
        if (t == Root()) StartCheck();
    }
    if (!s->collecting) return;
    Timeline* target = nullptr;
    Timeline* root = Root();
    // The sprite path is tried first. A path such as "_level3" that does not resolve falls back to
    // its level number, then to the owner's level; with neither, the variables are dropped.
    if (!s->spritePath.empty() && root) target = ResolveTarget(root, s->spritePath);
    if (!target) {
        int level = s->spritePath.empty() ? s->level : ParseLevelNumber(s->spritePath);
        if (level < 0) level = s->level;
        if (level < 0) return;
        target = GetLevel(level, true);
        // A level made for the variables gets its root instance, so that
        // "_levelN:name" reaches them.
        if (target) target->EnsureRootInstance();
    }
    if (target) ParseFormVariables(s->collected, target->Variables());
}

}  // namespace movie
