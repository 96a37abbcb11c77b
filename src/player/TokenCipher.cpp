/*
 * Encrypts a credential for storage and decrypts it again. seal and open both obtain the key
 * through key(), which caches it after reading it from its file or creating that file. A sealed
 * value is the prefix followed by base64 of nonce, authentication tag and ciphertext. Losing the
 * key file makes values sealed with it unreadable, and open then answers with empty text. The
 * cached key is wiped from memory on destruction.
 */
#include "player/TokenCipher.h"

#include "services/LPHelper.h"

#include <fcntl.h>
#include <filesystem>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Key in the header has a literal size of 32; this stops the build if the library's key size
// differs.
static_assert(crypto_secretbox_KEYBYTES == 32);

namespace {

constexpr mode_t ownerOnly = S_IRUSR | S_IWUSR;
constexpr int base64Variant = sodium_base64_VARIANT_ORIGINAL;

// write may accept only part of the buffer, so the loop goes on from where it stopped; an error or
// zero progress ends it with false.
bool writeAll(int fd, const unsigned char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

TokenCipher::TokenCipher(std::string writableFolder) : folder(std::move(writableFolder)) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
}

TokenCipher::~TokenCipher() {
    if (cachedKey)
        sodium_memzero(cachedKey->data(), cachedKey->size());
}

// Accepts a file of exactly 32 bytes: after the key, one more read must find the end. A shorter or
// longer file gives nullopt and the partial key is wiped. O_NOFOLLOW refuses a symbolic link as
// the last part of the path.
std::optional<TokenCipher::Key> TokenCipher::readKeyFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    Key key{};
    ssize_t got = ::read(fd, key.data(), key.size());
    unsigned char extra = 0;
    bool exact = got == static_cast<ssize_t>(key.size()) && ::read(fd, &extra, 1) == 0;
    struct stat info {};
    // Takes away access for group and others, if there is any: mode 0644 & 0077 is 044, not zero,
    // so the file is set to 0600.
    if (exact && ::fstat(fd, &info) == 0 && (info.st_mode & 0077) != 0)
        ::fchmod(fd, ownerOnly);
    ::close(fd);
    if (!exact) {
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

std::optional<TokenCipher::Key> TokenCipher::createKeyFile(const std::string& path) {
    // O_EXCL makes this fail when the file exists, so an existing key is not overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, ownerOnly);
    if (fd < 0)
        return std::nullopt;
    Key key{};
    crypto_secretbox_keygen(key.data());
    // The key counts as made only once it has reached the disk; otherwise values could be sealed
    // with a key that is gone after a crash. On failure the file is removed, so that the next
    // attempt can create it.
    bool written = writeAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return key;
}

// Returns a pointer into cachedKey, valid as long as this object lives, or nullptr when libsodium
// cannot start or no key can be read or created. In that case the next call tries again.
const TokenCipher::Key* TokenCipher::key() {
    if (cachedKey)
        return &*cachedKey;
    if (sodium_init() < 0)
        return nullptr;
    std::string path = folder + std::string(KEY_FILE_NAME);
    cachedKey = readKeyFile(path);
    if (!cachedKey && std::filesystem::exists(path)) {
        // A damaged key cannot open anything; keep it for inspection and start a new one.
        std::error_code ignored;
        // A failed rename is not reported here, but the file is then still in place and
        // createKeyFile refuses it, so key() gives nullptr.
        std::filesystem::rename(path, path + ".corrupt", ignored);
        LPHelper().printLog("token key file was unreadable and has been moved aside");
    }
    if (!cachedKey)
        cachedKey = createKeyFile(path);
    return cachedKey ? &*cachedKey : nullptr;
}

std::string TokenCipher::seal(std::string_view plain) {
    if (plain.empty())
        return {};
    // An empty result for a non-empty text means that no key was available; the plain text is not
    // returned in its place.
    const Key* sealingKey = key();
    if (!sealingKey)
        return {};
    // The layout is nonce (24 bytes), tag (16), ciphertext. "abc" makes 43 bytes, which is 60
    // base64 characters, or 64 with the prefix.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    // A nonce must not repeat under one key, so each call draws a new one; sealing the same text
    // twice gives different results.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          sealingKey->data());
    std::string text(sodium_base64_encoded_len(box.size(), base64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), base64Variant);
    text.resize(text.size() - 1); // the encoder's terminating NUL
    return std::string(SEALED_PREFIX) + text;
}

std::string TokenCipher::open(std::string_view stored) {
    if (!isSealed(stored))
        return std::string(stored);
    std::string_view encoded = stored.substr(SEALED_PREFIX.size());
    // Decoded bytes are fewer than their base64 characters, so the encoded length is room enough.
    std::vector<unsigned char> box(encoded.size());
    size_t boxSize = 0;
    // Without an end pointer the decoder rejects trailing characters. The length check keeps the
    // subtractions below from wrapping around.
    if (sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr, &boxSize, nullptr,
                          base64Variant) != 0 ||
        boxSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return {};
    const Key* openingKey = key();
    if (!openingKey)
        return {};
    const unsigned char* nonce = box.data();
    size_t sealedSize = boxSize - crypto_secretbox_NONCEBYTES;
    std::string plain(sealedSize - crypto_secretbox_MACBYTES, '\0');
    // Fails when the key is a different one or when any byte of the box has changed; no partial
    // text is given out.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   box.data() + crypto_secretbox_NONCEBYTES, sealedSize, nonce,
                                   openingKey->data()) != 0) {
        sodium_memzero(plain.data(), plain.size());
        LPHelper().printLog("stored access token could not be opened; it is dropped");
        return {};
    }
    return plain;
}
