#pragma once
// SHA-1 and SHA-256 with lower-case hexadecimal digests. cSHAAlgorithm pads the message and runs
// the block loop; a strategy supplies the initial state, the message schedule, the compression
// round, the round count and the output. Texts are hashed over their CP949 bytes.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace shell {

using Words = std::vector<uint32_t>;

class cSHAStrategy {
  public:
    virtual ~cSHAStrategy() = default;
    virtual Words InitializeHash() const = 0;
    // Schedule word Index (16 or more) from the earlier ones.
    virtual uint32_t Expand(const Words& words, int index) const = 0;
    virtual void Round(int lRound, Words& hash, uint32_t value) const = 0;
    virtual QString Output(const Words& hash) const = 0;
    virtual int NumRounds() const = 0;
};

class cSHA1Strategy : public cSHAStrategy {
  public:
    Words InitializeHash() const override;
    uint32_t Expand(const Words& words, int index) const override;
    void Round(int lRound, Words& hash, uint32_t value) const override;
    QString Output(const Words& hash) const override;
    int NumRounds() const override { return 80; }
};

class cSHA256Strategy : public cSHAStrategy {
  public:
    cSHA256Strategy();
    Words InitializeHash() const override;
    uint32_t Expand(const Words& words, int index) const override;
    void Round(int lRound, Words& hash, uint32_t value) const override;
    QString Output(const Words& hash) const override;
    int NumRounds() const override { return 64; }

  private:
    std::array<uint32_t, 64> k_;
};

class cSHAAlgorithm {
  public:
    QString sha1(const QByteArray& message);
    QString SHA1FromString(const QString& message);
    QString sha256(const QByteArray& message);
    QString SHA256FromString(const QString& message);
    QString Run(const QByteArray& message, const cSHAStrategy& strategy) const;
    // The message padded to whole 64-byte blocks, as big-endian words, length in bits at the end.
    static Words ConvertToWordArray(const QByteArray& sMessage);

  private:
    std::unique_ptr<cSHA1Strategy> sha1_;
    std::unique_ptr<cSHA256Strategy> sha256_;
};

}  // namespace shell
