// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/KeyNames.h"

#include <QHash>
#include <QKeySequence>
#include <QString>

namespace platform {

namespace {

// A single key with no modifier, or none.
int SingleKey(const QKeySequence& sequence) {
  if (sequence.count() != 1) return 0;
  const QKeyCombination combination = sequence[0];
  if (combination.keyboardModifiers() != Qt::NoModifier) return 0;
  const Qt::Key key = combination.key();
  return key == Qt::Key_unknown ? 0 : key;
}

QString PortableName(int qtKey) {
  return QKeySequence(qtKey).toString(QKeySequence::PortableText);
}

}  // namespace

std::string KeyNameOf(int qtKey) {
  if (qtKey == 0 || qtKey == Qt::Key_unknown) return {};
  // Each key a player presses, or holds down, is named again: the name is
  // worked out once.
  static QHash<int, std::string> named;
  if (const auto found = named.constFind(qtKey); found != named.constEnd()) return *found;
  const QString name = PortableName(qtKey);
  // Some keys have a text that reads back as no key: they have no name.
  const bool readsBack =
      SingleKey(QKeySequence::fromString(name, QKeySequence::PortableText)) == qtKey;
  return *named.insert(qtKey, readsBack ? name.toStdString() : std::string());
}

std::string CanonicalKeyName(std::string_view name) {
  const QKeySequence sequence =
      QKeySequence::fromString(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                               QKeySequence::PortableText);
  return KeyNameOf(SingleKey(sequence));
}

}  // namespace platform
