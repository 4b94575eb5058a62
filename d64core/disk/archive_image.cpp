// An operand's archive found on the host, its members listed, and a member
// read into held bytes.
#include "disk/archive_image.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "host/name_resolution.h"
#include "host/run_error.h"
#include "host/text.h"

namespace {

// Splits an operand into an archive on the host and a member path, lists the archive, and turns
// members into Image values. archiveOperandOf does the split; a ListedArchive then opens the file
// and keeps it open, because members not read during the listing are read from it later. scopeOf
// settles whether a path names one member or a set of images. Whichever way the bytes arrive,
// imageOf builds the result and decides which failures are thrown.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The regular file that path names, as given, else found in another case;
// "" where there is none.
std::string foundFile(const std::string& path) {
    if (isRegularFile(path)) return path;
    try {
        std::string found = resolvePath(path);
        return isRegularFile(found) ? found : std::string();
    } catch (const RunError&) {
        // A path that cannot be resolved counts as no file, so archiveOperandOf goes on to the
        // next, longer leading part.
        return {};
    }
}

// The slash has to follow the folder: "a/b" covers "a/b/c" but neither "a/bc" nor "a/b" itself. An
// empty folder covers every path.
bool startsWithPath(std::string_view path, std::string_view folder) {
    return folder.empty() || (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
                              path[folder.size()] == '/');
}

}  // namespace

std::optional<ArchiveOperand> archiveOperandOf(const std::string& given) {
    // Tries ever longer leading parts, so the leftmost archive wins. For "dir/x/disk", the parts
    // are "dir", "dir/x" and the whole; if x is an archive, the loop stops there with "disk" as
    // the member. Starting at 1 keeps the slash of an absolute path from giving an empty part. The
    // last round has end at npos, where substr takes everything and the member is empty.
    for (size_t end = given.find('/', 1);; end = given.find('/', end + 1)) {
        const std::string leading = given.substr(0, end);
        const size_t slash = leading.rfind('/');
        const std::string_view last = std::string_view(leading).substr(slash == std::string::npos ? 0 : slash + 1);
        // The name is judged first, so the host's files are looked at only for parts that could be
        // archives.
        if (archiveKindOfName(last)) {
            if (std::string file = foundFile(leading); !file.empty())
                return ArchiveOperand{std::move(file), leading, end == std::string::npos ? "" : given.substr(end + 1)};
        }
        if (end == std::string::npos) return std::nullopt;
    }
}

ArchiveProblem unreadableArchive(std::string_view reason) {
    return {"the archive cannot be read: " + std::string(reason), {}};
}

ArchiveProblem notOneImage(const ArchiveScope& scope, std::string_view given) {
    // A listing that failed comes first: its images may not be all there are, so neither their
    // number nor their absence can be reported.
    if (!scope.failure.empty()) return unreadableArchive(scope.failure);
    if (scope.images.empty()) return {"no D64 image inside", {}};
    // The members by the paths that name them behind the name given.
    constexpr size_t kShownMembers = 5;
    ArchiveProblem problem{"holds " + std::to_string(scope.images.size()) + " images; name one as " +
                               std::string(given) + "/MEMBER",
                           {}};
    // Behind an inner archive "sub" the first 4 characters go, so "sub/disk" is shown as "disk".
    // The images of a scope all lie behind scope.inside, so the cut stays within the path.
    const size_t skipped = scope.inside.empty() ? 0 : scope.inside.size() + 1;
    for (size_t i = 0; i < scope.images.size() && i < kShownMembers; ++i)
        problem.members.push_back(scope.images[i]->path().substr(skipped));
    return problem;
}

ListedArchive::ListedArchive(int folder, const std::string& entry, std::string shown, std::string path,
                             bool readAhead)
    : path_(std::move(path)), shown_(std::move(shown)) {
    fd_ = ::openat(folder, entry.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw RunError(runErrorForErrno(FileOp::OpenForCheck, errno));
    listing_ = listArchive(input(), readAhead ? kHeldAhead : 0);
}

ListedArchive::ListedArchive(int folder, const std::string& entry, std::string shown, std::string path,
                             const ImageMet& met)
    : path_(std::move(path)), shown_(std::move(shown)) {
    fd_ = ::openat(folder, entry.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw RunError(runErrorForErrno(FileOp::OpenForCheck, errno));
    // The listing offers a member together with its data, and met receives an opener instead. The
    // data is read only when that opener is called. It refers to member and data by reference, so
    // met has to use it before returning and may not keep it. The leading :: picks the global
    // type, not the class's own ImageMet.
    const ::ImageMet offer = [&](const ArchiveMember& member, const MemberData& data) {
        return met(member, [&] {
            MemberBytes read = data.read({});
            return imageOf(member, nameOf(member), read);
        });
    };
    listing_ = listArchive(input(), kHeldAhead, offer);
}

ListedArchive::~ListedArchive() {
    if (fd_ >= 0) ::close(fd_);
}

ArchiveScope ListedArchive::scopeOf(std::string_view member) const {
    ArchiveScope scope;
    const ArchiveMember* inner = nullptr;
    if (!member.empty()) {
        const std::string typed(member);
        const bool ended = isImageName(typed) || archiveKindOfName(typed);
        const std::vector<std::string> spellings =
            ended ? std::vector<std::string>{typed} : std::vector<std::string>{typed + ".D64", typed + ".d64"};
        // A name without a known ending, such as GAME, is sought as GAME.D64 through all members
        // before GAME.d64 is tried. Of members with the same path the first listed wins.
        // findMember is asked only when no exact spelling matches.
        for (auto s = spellings.begin(); !inner && s != spellings.end(); ++s)
            for (auto m = listing_.members.begin(); !inner && m != listing_.members.end(); ++m)
                if (m->namable() && m->path() == *s) inner = &*m;
        if (!inner) inner = findMember(listing_, spellings.front());
        if (!inner) {
            // In a listing that broke off, the member may lie beyond the break, so the failure is
            // reported rather than a missing file.
            if (!listing_.failure.empty()) throw unreadableArchive(listing_.failure);
            throw RunError(RunErrorCode::FileNotFound);
        }
        if (inner->kind != MemberKind::Archive) {
            // The scope points into listing_.members, so it may not outlive this object.
            scope.named = inner;
            return scope;
        }
        if (!inner->failure.empty()) throw unreadableArchive(inner->failure);
    }
    scope.inside = inner ? inner->path() : std::string();
    scope.failure = listing_.failure;
    for (const ArchiveMember& m : listing_.members)
        if (m.kind == MemberKind::Image && startsWithPath(m.path(), scope.inside)) scope.images.push_back(&m);
    return scope;
}

Image ListedArchive::image(const ArchiveMember& member, std::string name, std::vector<uint8_t> room) {
    MemberBytes read;
    // Bytes held from the listing are moved out, which leaves room unused. A member that is no
    // image is not read at all: imageOf returns before it looks at read.
    if (const auto ahead = listing_.readAhead.find(member.places); ahead != listing_.readAhead.end())
        read = std::move(ahead->second);
    else if (member.kind == MemberKind::Image)
        read = readMember(input(), member, std::move(room));
    return imageOf(member, std::move(name), read);
}

void ListedArchive::eachImage(const std::vector<const ArchiveMember*>& images,
                              const std::function<void(const ArchiveMember& member, const ImageOpener& open)>& each) {
    // Every image read while the members were listed: no second pass.
    const bool allRead = std::all_of(images.begin(), images.end(), [&](const ArchiveMember* m) {
        return listing_.readAhead.count(m->places) > 0;
    });
    if (allRead) {
        for (const ArchiveMember* member : images) {
            MemberBytes& read = listing_.readAhead[member->places];
            // imageOf runs, and can throw, only when each calls open, so each decides what a bad
            // image does to the rest. The bytes move into the image, so open is good for one call.
            each(*member, [&] { return imageOf(*member, nameOf(*member), read); });
        }
        return;
    }
    // The second pass reads every image again, so what the listing held is let go before
    // readMembers fills its own allowance.
    listing_.readAhead.clear();
    readMembers(input(), images, kHeldAhead, [&](size_t i, MemberBytes& read) {
        const ArchiveMember& member = *images[i];
        each(member, [&] { return imageOf(member, nameOf(member), read); });
    });
}

Image ListedArchive::imageOf(const ArchiveMember& member, std::string name, MemberBytes& read) const {
    Image image;
    image.name = std::move(name);
    image.path = path_;
    image.member = member.path();
    if (member.kind != MemberKind::Image) return image;
    if (read.end == MemberRead::Failed) throw unreadableArchive(read.reason);
    if (read.end == MemberRead::Missing) throw RunError(RunErrorCode::FileNotFound);
    // Returned without length, layout or bytes, unlike the two ends above, which throw.
    if (read.end == MemberRead::TooLong) return image;
    // Taken before the bytes are moved into held, after which read.bytes no longer tells their
    // number.
    image.length = static_cast<int32_t>(read.bytes.size());
    image.layout = imageLayoutOf(image.length);
    image.held = std::make_shared<const std::vector<uint8_t>>(std::move(read.bytes));
    // A dump whose length is no D64's, as for a file.
    if (!image.layout) decodeHeldGcrDump(image);
    return image;
}
