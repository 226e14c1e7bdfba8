#include "app/secret_store.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace ostrell {
namespace {

const QString kService = QStringLiteral("Ostrell");

void Wait(QKeychain::Job& job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

QString ReadSecret(const QString& key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setAutoDelete(false);
    job.setKey(key);
    Wait(job);
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

std::optional<QString> WriteSecret(const QString& key, const QString& secret)
{
    if (secret.isEmpty()) {
        QKeychain::DeletePasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(key);
        Wait(job);
        if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound) {
            return std::nullopt;
        }
        return job.errorString();
    }
    QKeychain::WritePasswordJob job(kService);
    job.setAutoDelete(false);
    job.setKey(key);
    job.setTextData(secret);
    Wait(job);
    if (job.error() == QKeychain::NoError) {
        return std::nullopt;
    }
    return job.errorString();
}

} // namespace ostrell
