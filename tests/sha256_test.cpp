// The self-check's SHA-256 gives the standard digest whatever the length and however the
// bytes arrive (one call, or pieces that split blocks and the padding anywhere).

#include "records/Sha256.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRandomGenerator>

using namespace kumba;

namespace {

// Feeds the bytes in slices of piece bytes, the last slice holding what remains (10 bytes in
// pieces of 3 go as 3, 3, 3, 1), and returns the hex digest. Empty input makes no addData call at
// all.
QByteArray hashInPieces(const QByteArray& bytes, qsizetype piece) {
    Sha256 hash;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        hash.addData(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
    return hash.result().toHex();
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(hashInPieces("", 1),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hashInPieces("abc", 3),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hashInPieces("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 7),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Sha256, AgreesWithQtForEveryLengthAroundTheBlockAndPaddingEdges) {
    // A fixed seed gives the same random input on every run, so any failure can be repeated.
    QRandomGenerator random(20261217);
    // Lengths sit around 55/56 and multiples of 64. There the padding byte and the 8-byte length
    // either fit in the last block or need one more.
    const qsizetype lengths[] = {1,   54,  55,  56,  57,  63,   64,   65,    119,
                                 120, 127, 128, 129, 191, 1000, 4096, 65599, (1 << 20) + 13};
    const qsizetype pieces[] = {1, 3, 63, 64, 65, 1000, 1 << 20};
    for (const qsizetype length : lengths) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char& c : bytes) c = static_cast<char>(random.bounded(256));
        const QByteArray expected =
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        for (const qsizetype piece : pieces) {
            if (piece == 1 && length > 5000) continue;  // byte by byte only for the short ones
            EXPECT_EQ(hashInPieces(bytes, piece), expected)
                << "length " << length << ", pieces of " << piece
                << (Sha256::accelerated() ? " (SHA instructions)" : " (QCryptographicHash)");
        }
    }
}

}  // namespace
