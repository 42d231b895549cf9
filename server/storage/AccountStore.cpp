/*
 * Lease names are fresh random UUIDs, written without braces.
 */
#include "server/storage/AccountStore.h"

#include <QUuid>

namespace corvel::server {

std::string NewLeaseName() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

} // namespace corvel::server
