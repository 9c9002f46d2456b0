#include "ConteoDeDespacho.h"

namespace velmar {

ConteoDeDespacho::Conteo ConteoDeDespacho::contar(const std::vector<LineaAVerificar> &lineas, const QString &texto,
                                                  Cantidad unidades) {
    Conteo c;
    if (texto.trimmed().isEmpty()) return c;
    c.resultado = Resultado::NoEncontrado;
    const int n = int(lineas.size());
    // The code as it stands first (a line's own key, blanks and all), then as typed without them.
    QString codigo = texto;
    int i = 0;
    while (i < n && lineas[size_t(i)].UPCCode != codigo)
        ++i;
    if (i == n && codigo != texto.trimmed()) {
        codigo = texto.trimmed();
        for (i = 0; i < n && lineas[size_t(i)].UPCCode != codigo;)
            ++i;
    }
    if (i == n) return c;
    c.primera = c.fin = i;
    Cantidad facturado, total = unidades;
    for (; c.fin < n && lineas[size_t(c.fin)].UPCCode == codigo; ++c.fin) {
        facturado += lineas[size_t(c.fin)].Facturado;
        total += lineas[size_t(c.fin)].Verificado;
    }
    if (total > facturado) {
        c.resultado = Resultado::Excede;
        return c;
    }
    c.resultado = Resultado::Contado;
    // Each line filled up to what it invoiced before the next gets any.
    Cantidad resto = total;
    for (int j = c.primera; j < c.fin; ++j) {
        const Cantidad f = lineas[size_t(j)].Facturado;
        const Cantidad v = resto > f ? f : resto;
        c.Verificado.push_back(v);
        resto -= v;
    }
    return c;
}

} // namespace velmar
