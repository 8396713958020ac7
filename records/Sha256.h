#pragma once

// SHA-256 for the self-check of written files, which hashes every byte a run writes: on
// a processor with the SHA instructions the blocks are hashed with them (several times
// faster than QCryptographicHash, which has no such path), otherwise QCryptographicHash
// does the work. Either way the digest is the standard one.

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <cstdint>
#include <memory>

namespace kumba {

class Sha256 {
  public:
    Sha256();
    void addData(QByteArrayView bytes);
    // The digest (32 bytes) of everything added; the hash is not to be used afterwards.
    QByteArray result();
    // Whether this processor hashes with the SHA instructions.
    static bool accelerated();

  private:
    std::unique_ptr<QCryptographicHash> fallback_;  // set when not accelerated
    std::uint32_t state_[8];
    unsigned char block_[64];
    qsizetype blockUsed_ = 0;
    std::uint64_t length_ = 0;  // bytes added
};

}  // namespace kumba
