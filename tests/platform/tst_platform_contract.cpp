// The contract of the platform layer, in standard C++ only, so that the same checks run against
// every system's implementation. Prints one line per check and closes with "N passed, M failed";
// exits with 1 when any check failed.
#include "contract.h"
#include "p256_fixture.h"
#include "platform/platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using platform::Bytes;

namespace {

// Counted by `check` alone; `runChecks` prints both and makes the exit code from the failures.
int passedCount = 0;
int failedCount = 0;

// A failed check is counted and the run goes on, so the code after a check cannot take for granted
// that it passed.
void check(bool ok, const std::string &name)
{
    (ok ? passedCount : failedCount) += 1;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", name.c_str());
}

Bytes bytesOf(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

// The length comes from the array's type, so the fixture's arrays need no size beside them.
template <std::size_t N>
Bytes bytesOf(const std::uint8_t (&array)[N])
{
    return Bytes(array, array + N);
}

Bytes everyByteValue()
{
    Bytes bytes;
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

// Repeatable bytes that are not all alike: the first three are 7, 138 and 18 (2 * 131 + 7 = 269,
// less 251). The values stay within 0 to 250 and repeat after 251 bytes.
Bytes pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 131 + 7) % 251);
    return bytes;
}

bool contains(const Bytes &haystack, const Bytes &needle)
{
    // An empty needle counts as not found. The sum in the loop below avoids subtracting unsigned
    // sizes; 5 bytes searched for 3 are compared at 0, 1 and 2.
    if (needle.empty() || haystack.size() < needle.size())
        return false;
    for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + static_cast<long>(i)))
            return true;
    }
    return false;
}

// Works on its own copy, so the caller's bytes stay intact for the next case. Turning one bit over
// always gives another value; `index` must lie inside the bytes.
Bytes flipped(Bytes bytes, std::size_t index)
{
    bytes[index] ^= 0x01;
    return bytes;
}

// --- credential store ---------------------------------------------------------------------

const std::string kTarget = "Zanvo Contract/session-token";
const std::string kOtherTarget = "Zanvo Contract/\xd8\xac\xd9\x84\xd8\xb3\xd8\xa9-\xc3\xa9"; // Arabic, é

// Needs both a read that reports success and equal bytes, so a failed read does not pass for an
// empty secret.
bool readsBack(const std::string &target, const Bytes &expected)
{
    Bytes got;
    return platform::readCredential(target, got) && got == expected;
}

void credentialChecks()
{
    // A run that was cut short may have left these behind, and the first check needs the target to
    // be missing.
    platform::deleteCredential(kTarget);
    platform::deleteCredential(kOtherTarget);
    Bytes none;
    check(!platform::readCredential(kTarget, none), "credential: a missing target reads as nothing");

    struct Case {
        const char *name;
        Bytes secret;
    };
    // All are written to the same target, one over the other. The zero byte among the 256 values
    // shows a store that would end the secret there, as it would a C string.
    const std::vector<Case> secrets = {
        {"ASCII token", bytesOf("eyJhbGciOiJIUzI1NiJ9.payload.sig")},
        {"UTF-8 token", bytesOf("\xd8\xaa\xd9\x88\xd9\x83\xd9\x86-caf\xc3\xa9-\xe2\x82\xac")},
        {"every byte value", everyByteValue()},
        {"2000-byte token", pattern(2000)},
    };
    for (const Case &c : secrets) {
        const bool written = platform::writeCredential(kTarget, c.secret);
        check(written && readsBack(kTarget, c.secret),
              std::string("credential: write then read gives the same bytes (") + c.name + ")");
    }

    // Five bytes now follow the 2000-byte token, so the replacing secrets are also shorter than
    // what was stored before.
    platform::writeCredential(kTarget, bytesOf("first"));
    platform::writeCredential(kTarget, bytesOf("second"));
    check(readsBack(kTarget, bytesOf("second")), "credential: a second write replaces the first");

    // The first target is read again as well, since a store that mixed up the two names would have
    // overwritten "second".
    check(platform::writeCredential(kOtherTarget, bytesOf("other")) && readsBack(kOtherTarget, bytesOf("other"))
              && readsBack(kTarget, bytesOf("second")),
          "credential: a non-ASCII target is its own credential");

    platform::deleteCredential(kTarget);
    check(!platform::readCredential(kTarget, none), "credential: removed target reads as nothing");
    check(readsBack(kOtherTarget, bytesOf("other")), "credential: removing one target keeps the other");
    platform::deleteCredential(kTarget);
    check(!platform::readCredential(kTarget, none), "credential: removing a missing target does nothing");

    // Something has to be stored first; otherwise a write of nothing that was simply ignored would
    // read the same.
    platform::writeCredential(kOtherTarget, bytesOf("before"));
    platform::writeCredential(kOtherTarget, Bytes());
    check(!platform::readCredential(kOtherTarget, none),
          "credential: an empty secret replaces the earlier one and reads as nothing");
    platform::deleteCredential(kOtherTarget);
}

// --- data protection ----------------------------------------------------------------------

void protectionChecks()
{
    struct Case {
        const char *name;
        Bytes plain;
    };
    const std::vector<Case> cases = {
        {"empty", Bytes()},
        {"text", bytesOf("{\"owner:0550123456\":{\"token\":\"abc\"}}")},
        {"every byte value", everyByteValue()},
        {"256 KiB", pattern(256 * 1024)},
    };
    for (const Case &c : cases) {
        const Bytes sealed = platform::protectData(c.plain);
        // Failure to unprotect also gives empty bytes, so for the empty text it is the non-empty
        // sealed form that shows that protecting worked.
        check(!sealed.empty() && platform::unprotectData(sealed) == c.plain,
              std::string("protection: round trip gives the same bytes (") + c.name + ")");
    }

    const Bytes secret = bytesOf("a secret that must never be stored in clear");
    const Bytes sealed = platform::protectData(secret);
    // A round trip alone would also pass with a layer that stored the bytes unchanged; this check
    // rules that out for the whole secret in one piece.
    check(!sealed.empty() && !contains(sealed, secret), "protection: the protected form hides the plain bytes");

    struct Bad {
        const char *name;
        Bytes bytes;
    };
    std::vector<Bad> bad = {
        {"empty input", Bytes()},
        {"never protected", bytesOf("plain bytes that were never protected")},
        {"truncated", Bytes(sealed.begin(), sealed.end() - 1)},
        {"half of it", Bytes(sealed.begin(), sealed.begin() + static_cast<long>(sealed.size() / 2))},
    };
    // A header may hold fields that do not change the outcome, so the damage goes into the
    // encrypted data (well inside it, 100 bytes before the end) and into its check value at the end.
    const Bytes record = pattern(300);
    const Bytes sealedRecord = platform::protectData(record);
    // More than 300 bytes are needed for the positions below: with 301 the middle one is 201.
    // Anything shorter is counted as a failure instead of being indexed.
    if (sealedRecord.size() > record.size()) {
        bad.push_back({"first byte changed", flipped(sealedRecord, 0)});
        bad.push_back({"encrypted byte changed", flipped(sealedRecord, sealedRecord.size() - 100)});
        bad.push_back({"last byte changed", flipped(sealedRecord, sealedRecord.size() - 1)});
    } else {
        check(false, "protection: a 300-byte record protects to more bytes than it has");
    }
    // Empty bytes are the only sign of failure here, which is why none of these inputs was made
    // from an empty plain text.
    for (const Bad &b : bad) {
        check(platform::unprotectData(b.bytes).empty(),
              std::string("protection: damaged or foreign data unprotects to nothing (") + b.name + ")");
    }
}

// --- signature ----------------------------------------------------------------------------

void signatureChecks()
{
    const Bytes key = bytesOf(fixture::kPublicKeyXY);
    const Bytes digest = bytesOf(fixture::kDigest);
    const Bytes signature = bytesOf(fixture::kSignatureRS);
    // The refusals below mean something only together with this one: a verifier that refused
    // everything would pass them all.
    check(platform::verifyP256(key, digest, signature), "signature: an OpenSSL signature verifies");

    Bytes offCurve = key;
    // Byte 63 is the last of Y (X fills 0 to 31, Y 32 to 63), so X stays as it was and no longer
    // fits its Y.
    offCurve[63] ^= 0x01;
    Bytes zeroR = signature;
    // Only r, the first 32 bytes, is cleared; s stays that of the real signature.
    std::fill(zeroR.begin(), zeroR.begin() + 32, 0);
    struct Case {
        const char *name;
        Bytes key, digest, signature;
    };
    // Each case but the last spoils one input and leaves the other two valid, so a refusal can be
    // put down to that input. Index 5 lies in r and 63 in s. The 65-byte signature starts with the
    // 64 valid bytes, so its length alone is what must be refused.
    const std::vector<Case> cases = {
        {"r changed", key, digest, flipped(signature, 5)},
        {"s changed", key, digest, flipped(signature, 63)},
        {"r is zero", key, digest, zeroR},
        {"digest changed", key, flipped(digest, 0), signature},
        {"another key", bytesOf(fixture::kOtherPublicKeyXY), digest, signature},
        {"key off the curve", offCurve, digest, signature},
        {"63-byte key", Bytes(key.begin(), key.end() - 1), digest, signature},
        {"31-byte digest", key, Bytes(digest.begin(), digest.end() - 1), signature},
        {"63-byte signature", key, digest, Bytes(signature.begin(), signature.end() - 1)},
        {"65-byte signature", key, digest, [&] { Bytes s = signature; s.push_back(0); return s; }()},
        {"empty inputs", Bytes(), Bytes(), Bytes()},
    };
    for (const Case &c : cases) {
        check(!platform::verifyP256(c.key, c.digest, c.signature),
              std::string("signature: refused (") + c.name + ")");
    }
}

// --- keep-awake and sound -----------------------------------------------------------------

void keepAwakeChecks()
{
    // Where the system shows the request (-1 where it does not), it follows each call.
    auto held = [](int expected) {
        // With -1 each expectation holds, so there the checks show only that the calls are
        // accepted.
        const int state = heldKeepAwake();
        return state == -1 || state == expected;
    };
    platform::setKeepAwake(true);
    const bool on = held(1);
    // Asked for twice and withdrawn once below: the request is a state and not a count, so a
    // single off has to be enough.
    platform::setKeepAwake(true);
    const bool stillOn = held(1);
    platform::setKeepAwake(false);
    const bool off = held(0);
    platform::setKeepAwake(false);
    platform::setKeepAwake(false);
    const bool stillOff = held(0);
    check(on && stillOn, "keep-awake: on keeps the system and the display awake");
    check(off && stillOff, "keep-awake: off withdraws the request, and a surplus off is accepted");
}

// Lowest byte first, as WAV wants its numbers: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
// `size` may be at most 4, since a shift by 32 bits or more is undefined for this type.
void putLittleEndian(Bytes &bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A PCM WAV file (22050 Hz, mono, 16 bits) of silence.
Bytes silentWav(std::uint32_t samples)
{
    // Two bytes per sample: 5 s are 110250 samples and 220500 bytes.
    const std::uint32_t dataSize = samples * 2;
    Bytes wav = bytesOf("RIFF");
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk with its
    // header and 8 for the data chunk's header make 36, and then the samples.
    putLittleEndian(wav, dataSize + 36, 4);
    for (char c : std::string("WAVEfmt "))
        wav.push_back(static_cast<std::uint8_t>(c));
    // The format chunk's fields in their fixed order: its length 16, PCM, one channel, samples per
    // second, bytes per second (22050 * 2), bytes per sample frame and bits per sample.
    putLittleEndian(wav, 16, 4);
    putLittleEndian(wav, 1, 2);
    putLittleEndian(wav, 1, 2);
    putLittleEndian(wav, 22050, 4);
    putLittleEndian(wav, 44100, 4);
    putLittleEndian(wav, 2, 2);
    putLittleEndian(wav, 16, 2);
    for (char c : std::string("data"))
        wav.push_back(static_cast<std::uint8_t>(c));
    putLittleEndian(wav, dataSize, 4);
    // Zero is silence for signed 16-bit samples.
    wav.resize(wav.size() + dataSize, 0);
    return wav;
}

void soundChecks()
{
    // The bytes stay valid until the end of the program, as the layer asks.
    static const Bytes longSound = silentWav(22050 * 5);
    static const Bytes shortSound = silentWav(22050 / 10);
    // The size field reads 2147483647, far more than the bytes that are there, so a player that
    // trusted it would read past the end.
    static const Bytes garbage = bytesOf("RIFF\xff\xff\xff\x7fWAVE and nothing more");

    const auto start = std::chrono::steady_clock::now();
    platform::playSound(longSound.data(), longSound.size());
    const auto took = std::chrono::steady_clock::now() - start;
    // Half the sound's length: a call that waited for the sound to finish would take 5 s and fail,
    // while a slow machine still has room.
    check(took < std::chrono::milliseconds(2500), "sound: a 5 s sound returns at once");

    platform::playSound(shortSound.data(), shortSound.size());
    // Twenty bytes end inside the 44-byte header, just after the format chunk's length, so no
    // format and no samples follow.
    platform::playSound(shortSound.data(), 20);
    platform::playSound(garbage.data(), garbage.size());
    platform::playSound(nullptr, 0);
    // Getting here is the check: a crash in one of the calls above would have ended the program
    // before this line was printed.
    check(true, "sound: a replacing sound, a cut header, garbage and no bytes are accepted");

    // Bytes that go away after the sound is stopped, as the chime's do when the program ends.
    auto *passing = new Bytes(silentWav(22050 * 5));
    // Five seconds of sound, so that it would still be going when it is stopped right after.
    platform::playSound(passing->data(), passing->size());
    const auto stopStart = std::chrono::steady_clock::now();
    platform::stopSound();
    const auto stopTook = std::chrono::steady_clock::now() - stopStart;
    // Overwritten before they are freed, so anything still reading them after the stop would no
    // longer find silence.
    std::fill(passing->begin(), passing->end(), std::uint8_t(0xee));
    delete passing;
    platform::stopSound();
    check(stopTook < std::chrono::milliseconds(2500), "sound: stopping returns at once, also with nothing playing");
}

// What an update relies on before it puts a program file in place: the running program passes,
// a file of text, a folder and a missing path do not.
void startableChecks()
{
    const std::string self = ownProgramPath();
    check(!self.empty() && platform::isStartable(self), "startable: this test's own program");

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zanvo-contract-startable";
    // With an error code the file calls do not throw, so a folder that is not there yet does not
    // end the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path text = folder / "notes.txt";
    {
        // The inner block closes the stream, so the text is in the file before it is looked at.
        std::ofstream out(text, std::ios::binary);
        out << "not a program\n";
    }
    check(!platform::isStartable(text.string()), "startable: a file of text is not a program");
    std::error_code modeError;
    // Where files carry a permission to run, the check before this could be passed by its absence
    // alone; from here the content has to decide.
    std::filesystem::permissions(text, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 modeError);
    check(!platform::isStartable(text.string()), "startable: a file of text allowed to run is not a program");
    check(!platform::isStartable(folder.string()), "startable: a folder is not a program");
    check(!platform::isStartable((folder / "missing.exe").string()), "startable: a missing file is not a program");
    check(!platform::isStartable(std::string()), "startable: an empty path is not a program");
    std::filesystem::remove_all(folder, ignored);
}

// What a swap relies on: a file put in place with its previous copy kept, and a program it
// starts watched and, when it must, ended.
void swapChecks()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zanvo-contract-swap";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    const auto write = [](const std::filesystem::path &path, const std::string &text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    };
    const auto read = [](const std::filesystem::path &path) {
        std::ifstream in(path, std::ios::binary);
        // A missing file gives a word of its own, so it cannot be mistaken for an empty one or for
        // a version.
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("(none)");
    };
    const auto at = [&folder](const char *name) { return (folder / name).string(); };

    // Three versions to tell the files apart. After the first move app.dll holds 2.0 and
    // app.dll.old holds 1.0; 0.9 is gone, and so is the file "new".
    write(folder / "app.dll", "1.0");
    write(folder / "app.dll.old", "0.9");
    write(folder / "new", "2.0");
    check(platform::moveIntoPlace(at("new"), at("app.dll"), at("app.dll.old")) && read(folder / "app.dll") == "2.0"
              && read(folder / "app.dll.old") == "1.0" && !std::filesystem::exists(folder / "new"),
          "swap: a file put in place keeps the previous one, replacing an older copy");
    // With an empty third path no copy is kept: 1.0 moves back over 2.0 and app.dll.old is gone.
    check(platform::moveIntoPlace(at("app.dll.old"), at("app.dll"), std::string()) && read(folder / "app.dll") == "1.0"
              && !std::filesystem::exists(folder / "app.dll.old"),
          "swap: the previous copy put back replaces the file");
    write(folder / "added", "2.0");
    check(platform::moveIntoPlace(at("added"), at("plugin.dll"), at("plugin.dll.old"))
              && read(folder / "plugin.dll") == "2.0" && !std::filesystem::exists(folder / "plugin.dll.old"),
          "swap: a file new in place has no previous copy");
    // app.dll still holds 1.0 from the step before, so a move that set it aside before noticing
    // the missing file would show here.
    check(!platform::moveIntoPlace(at("missing"), at("app.dll"), at("app.dll.old")) && read(folder / "app.dll") == "1.0",
          "swap: a missing file is not put in place and the file stays");
    std::filesystem::remove_all(folder, ignored);

    const std::int64_t ends = startOwnProgram("--end");
    bool ended = false;
    // Up to 500 looks 20 ms apart, about 10 s. A failed start gives the id 0, which counts as not
    // running and ends the loop at once, hence the test for `ends > 0` below.
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = !platform::processRunning(ends);
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    check(ends > 0 && ended, "process: a program that ends is seen to end");
    const std::int64_t lingers = startOwnProgram("--linger");
    check(lingers > 0 && platform::processRunning(lingers), "process: a program that runs is seen running");
    // Looked at once without polling: when `endProcess` returns true, the process must already be
    // gone.
    check(platform::endProcess(lingers) && !platform::processRunning(lingers), "process: a running program is ended");
    // 0 is what `startOwnProgram` gives for a failed start, so ending it has to count as done.
    check(!platform::processRunning(0) && platform::endProcess(0), "process: no id is no process");
}

// The test and the process it starts with "--hold-lock" both work out this path themselves; the
// helper gets no path as an argument, so the two must agree here.
std::filesystem::path lockFolder()
{
    return std::filesystem::temp_directory_path() / "zanvo-contract-lock";
}

// Where the process holding the lock says that it holds it.
std::string holderWord()
{
    return (lockFolder() / "holder.says").string();
}

// What one program at a time relies on: a lock held by a living process only, whatever its file
// holds, and let go with its process however that ends.
void lockChecks()
{
    const std::filesystem::path folder = lockFolder();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    const std::string path = (folder / "held.lock").string();
    const auto exists = [&path] { return std::filesystem::exists(path); };
    const auto read = [](const std::string &file) {
        std::ifstream in(file, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
    };

    // The file is there before the lock is taken, once empty and once with text: its presence and
    // its content must not count as a holder.
    for (const char *left : {"", "4711\nzanvo\nhost\n"}) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << left;
        }
        const platform::FileLock lock = platform::takeFileLock(path);
        check(lock.taken(), *left ? "lock: a file left with a holder's text in it holds nothing"
                                  : "lock: an empty file left by a cut holds nothing");
        // Asked for by the same process that holds it, which must be refused just as another
        // process is.
        const platform::FileLock second = platform::takeFileLock(path);
        check(!second.taken() && second.heldByAnother, "lock: a held lock is not taken a second time, and is said held");
        platform::releaseFileLock(lock.handle, path);
        check(!exists(), "lock: a lock let go leaves no file");
    }
    const platform::FileLock again = platform::takeFileLock(path);
    check(again.taken() && exists(), "lock: a lock let go is taken again");
    platform::releaseFileLock(again.handle, path);

    // The holder says once it holds the lock (a process may take long to start on a busy PC).
    const std::int64_t holder = startOwnProgram("--hold-lock");
    std::string said;
    // Up to 6000 looks 20 ms apart, about 2 minutes. The loop ends sooner when the helper has said
    // anything, "not held" included, or is no longer running.
    for (int i = 0; i < 6000 && said.empty() && platform::processRunning(holder); ++i) {
        said = read(holderWord());
        if (said.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    check(holder > 0 && said == "held", ("lock: the holding process holds the lock (it says \"" + said + "\")").c_str());
    const platform::FileLock taken = platform::takeFileLock(path);
    check(!taken.taken() && taken.heldByAnother, "lock: a lock held by another process is not taken, and is said held");
    platform::releaseFileLock(taken.handle, path);
    check(platform::endProcess(holder), "lock: the holding process is ended");
    // Taken without waiting: once `endProcess` has returned, the lock must be free, although its
    // holder never released it.
    const platform::FileLock afterEnd = platform::takeFileLock(path);
    check(afterEnd.taken(), "lock: a lock whose process was ended is taken");
    platform::releaseFileLock(afterEnd.handle, path);

    // A lock whose file cannot be made or opened is not taken, and is not said held by another.
    const platform::FileLock none = platform::takeFileLock(std::string());
    check(!none.taken() && !none.heldByAnother && !none.error.empty(), "lock: no path is no lock, and not held");
    // The lock is expected to report the missing folder, not to create it. These cases also ask
    // for an error text, which tells "cannot be locked" from "held by another".
    const platform::FileLock missing = platform::takeFileLock((folder / "missing" / "held.lock").string());
    check(!missing.taken() && !missing.heldByAnother && !missing.error.empty(),
          "lock: a lock in a missing folder is not taken, and not said held");
    std::filesystem::create_directories(folder / "taken.lock", ignored);
    const platform::FileLock folderInPlace = platform::takeFileLock((folder / "taken.lock").string());
    check(!folderInPlace.taken() && !folderInPlace.heldByAnother && !folderInPlace.error.empty(),
          "lock: a folder at the lock's path is not taken, and not said held");
    std::filesystem::remove_all(folder, ignored);
}

// Runs the groups one after another on the shared counters; the groups make and remove their own
// folders and credentials. The result becomes the program's exit code through `runWithPlatform`.
int runChecks()
{
    startableChecks();
    swapChecks();
    lockChecks();
    credentialChecks();
    protectionChecks();
    signatureChecks();
    keepAwakeChecks();
    soundChecks();
    std::printf("%d passed, %d failed\n", passedCount, failedCount);
    std::fflush(stdout);
    return failedCount == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The helper modes come before `runWithPlatform`: a started copy must not run the checks
    // itself, or it would start further copies.
    if (argc > 1 && std::string(argv[1]) == "--end")
        return 0;
    if (argc > 1 && std::string(argv[1]) == "--hold-lock") {
        // Held until this process is ended; it says whether it holds it once it does.
        const platform::FileLock lock = platform::takeFileLock((lockFolder() / "held.lock").string());
        {
            // Written under another name and renamed when complete, because the waiting test takes
            // the first text it finds as the whole answer. The inner block closes the file before
            // the rename.
            std::ofstream word(holderWord() + ".part", std::ios::binary | std::ios::trunc);
            word << (lock.taken() ? "held" : "not held");
        }
        std::error_code ignored;
        std::filesystem::rename(holderWord() + ".part", holderWord(), ignored);
        // Longer than the 2 minutes the test may wait for the word, so the lock is still held when
        // it is tried. If the test dies first, the helper ends by itself.
        std::this_thread::sleep_for(std::chrono::seconds(300));
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--linger") {
        // Long enough to be seen running and then ended by the test, yet it does not stay behind
        // for good if the test stops early.
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }
    return runWithPlatform(argc, argv, runChecks);
}
