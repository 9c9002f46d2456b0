#pragma once
// The layout files the designer would open, recorded instead of opened while this lives.
#include "Disenadores.h"

#include <QList>
#include <QUrl>
#include <utility>

namespace velmar::pruebas {

class DisenosAbiertos {
public:
    DisenosAbiertos()
        : original_(std::exchange(Disenadores::abrirArchivo, [this](const QUrl &url) {
              urls << url;
              return true;
          })) {}
    ~DisenosAbiertos() { Disenadores::abrirArchivo = original_; }
    DisenosAbiertos(const DisenosAbiertos &) = delete;
    DisenosAbiertos &operator=(const DisenosAbiertos &) = delete;

    QList<QUrl> urls;

private:
    std::function<bool(const QUrl &)> original_;
};

} // namespace velmar::pruebas
