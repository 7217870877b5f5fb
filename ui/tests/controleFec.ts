// Our checker of an accounting entries file: the header of 18 columns, 18 cells on every line,
// dates as AAAAMMJJ, amounts with a decimal comma and two decimals, CR LF between lines and none
// after the last, no byte-order mark, and every entry (EcritureNum) balanced. Gives the faults found.
const ENTETE =
  "JournalCode\tJournalLib\tEcritureNum\tEcritureDate\tCompteNum\tCompteLib\tCompAuxNum\t" +
  "CompAuxLib\tPieceRef\tPieceDate\tEcritureLib\tDebit\tCredit\tEcritureLet\tDateLet\t" +
  "ValidDate\tMontantdevise\tIdevise";

function dateValide(t: string): boolean {
  const m = /^(\d{4})(\d{2})(\d{2})$/.exec(t);
  if (!m) return false;
  const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
  return d.getUTCFullYear() === Number(m[1]) && d.getUTCMonth() === Number(m[2]) - 1 && d.getUTCDate() === Number(m[3]);
}

export function fautesFec(texte: string): string[] {
  const fautes: string[] = [];
  if (texte.startsWith("\uFEFF")) fautes.push("marque d'ordre des octets en tête");
  if (/\r\n$/.test(texte)) fautes.push("saut de ligne après la dernière ligne");
  if (/(^|[^\r])\n/.test(texte)) fautes.push("saut de ligne sans CR");
  const lignes = texte.split("\r\n");
  if (lignes[0] !== ENTETE) fautes.push(`en-tête inattendu : ${lignes[0]}`);
  const soldes = new Map<string, number>();
  lignes.slice(1).forEach((ligne, i) => {
    const c = ligne.split("\t");
    const ou = `ligne ${i + 2}`;
    if (c.length !== 18) return void fautes.push(`${ou} : ${c.length} colonnes`);
    for (const [k, nom] of [
      [3, "EcritureDate"],
      [9, "PieceDate"],
      [15, "ValidDate"],
    ] as const) {
      if (!dateValide(c[k])) fautes.push(`${ou} : ${nom} « ${c[k]} »`);
    }
    for (const [k, nom] of [
      [11, "Debit"],
      [12, "Credit"],
    ] as const) {
      if (!/^\d+,\d{2}$/.test(c[k])) fautes.push(`${ou} : ${nom} « ${c[k]} »`);
    }
    if (!/^(VE|AC|BQ)\d{5}$/.test(c[2]) || !c[2].startsWith(c[0])) fautes.push(`${ou} : EcritureNum « ${c[2]} »`);
    const enCents = (t: string) => Math.round(Number(t.replace(",", ".")) * 100);
    soldes.set(c[2], (soldes.get(c[2]) ?? 0) + enCents(c[11]) - enCents(c[12]));
  });
  for (const [numero, solde] of soldes) if (solde !== 0) fautes.push(`${numero} déséquilibrée de ${solde / 100}`);
  return fautes;
}

/** The balance (debits − credits, in cents) of an account over entries files, per auxiliary account. */
export function soldeCompte(textes: string[], compte: string): Map<string, number> {
  const soldes = new Map<string, number>();
  const enCents = (t: string) => Math.round(Number(t.replace(",", ".")) * 100);
  for (const texte of textes) {
    for (const ligne of texte.split("\r\n").slice(1)) {
      const c = ligne.split("\t");
      if (c[4] !== compte) continue;
      soldes.set(c[6], (soldes.get(c[6]) ?? 0) + enCents(c[11]) - enCents(c[12]));
    }
  }
  return soldes;
}
