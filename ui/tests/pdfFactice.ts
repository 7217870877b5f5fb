// Test helper: a small PDF written by hand around the given streams, for the reader's fixtures.
// Object numbers follow the order of the streams; no cross-reference table is needed by a reader
// that scans the streams.

export interface FluxFactice {
  /** The dictionary's entries, without the enclosing "<<" and ">>"; `/Length` is added when absent. */
  entrees: string;
  /** Bytes, or a text written in UTF-8. */
  donnees: Uint8Array | string;
  /** The line end written before "endstream". */
  finDeLigne?: string;
}

const octets = (m: Uint8Array | string, codage: BufferEncoding = "latin1") =>
  typeof m === "string" ? Buffer.from(m, codage) : Buffer.from(m);

export function pdfFactice(flux: FluxFactice[], avant = ""): Uint8Array {
  const morceaux: Buffer[] = [octets(`%PDF-1.7\n%\xe2\xe3\xcf\xd3\n${avant}`)];
  flux.forEach((f, i) => {
    const donnees = octets(f.donnees, "utf8");
    const longueur = /\/Length\b/.test(f.entrees) ? "" : ` /Length ${donnees.length}`;
    morceaux.push(
      octets(`${i + 1} 0 obj\n<< ${f.entrees}${longueur} >>\nstream\n`),
      donnees,
      octets(`${f.finDeLigne ?? "\n"}endstream\nendobj\n`),
    );
  });
  morceaux.push(octets("trailer\n<< /Size 1 >>\n%%EOF\n"));
  return new Uint8Array(Buffer.concat(morceaux));
}
