// Tickets and closures as printable blocks (the same list feeds the preview, the printout and the
// plain text), and the register's archive as rows of 17 columns.
import { formaterEuros, heureCourte, texteJourIso, virgule } from "../../kit";
import type { CelluleCsv } from "../../pdf/csv";
import type { Bloc } from "../../pdf/ticket";
import { libelleMode, montantsParMode, numeroTicket, type LigneVendue, type VenteCaisse } from "./calculs";
import type { Cloture } from "./donnees";

export { echapperHtml } from "../../pdf/impressionTicket";
export type { Bloc } from "../../pdf/ticket";

export interface FirmeTicket {
  nom: string;
  raison_sociale?: unknown;
  adresse?: unknown;
  telephone?: unknown;
  email?: unknown;
  siret?: unknown;
  tva_numero?: unknown;
  tva_applicable?: unknown;
}

const TRAIT: Bloc = { trait: true };
const texte = (x: unknown) => (typeof x === "string" ? x.trim() : "");
const jour = (d: string | Date) => new Date(d).toLocaleDateString("fr-FR", { day: "2-digit", month: "2-digit", year: "numeric" });
const avecTva = (f: FirmeTicket) => f.tva_applicable !== false;

export function enteteTicket(f: FirmeTicket): Bloc[] {
  const textes = [
    texte(f.adresse),
    [texte(f.telephone), texte(f.email)].filter(Boolean).join(" · "),
    texte(f.siret) && `SIRET ${texte(f.siret)}`,
    texte(f.tva_numero) && `TVA ${texte(f.tva_numero)}`,
  ].filter(Boolean);
  return [
    { g: texte(f.raison_sociale) || f.nom, gras: true, centre: true, grand: true },
    ...textes.flatMap((t) => t.split(/\r?\n/).map((l) => ({ g: l, centre: true, petit: true }))),
  ];
}

function blocsTva(f: FirmeTicket, detail: { taux: number; ht: number; tva: number }[] | undefined): Bloc[] {
  if (!avecTva(f)) return [{ g: "TVA non applicable, art. 293 B du CGI", petit: true }];
  return (detail ?? []).map((t) => ({ g: `TVA ${virgule(t.taux)} % · HT ${formaterEuros(t.ht)}`, d: formaterEuros(t.tva), petit: true }));
}

export function blocsTicket(f: FirmeTicket, v: VenteCaisse, vendeur?: string): Bloc[] {
  const d = v.details;
  const annulation = Boolean(d.annule);
  const remise = d.remise?.montant ?? 0;
  const blocs: Bloc[] = [
    ...enteteTicket(f),
    TRAIT,
    { g: annulation ? `ANNULATION · ticket n° ${numeroTicket(d.numero)}` : `Ticket n° ${numeroTicket(d.numero)}`, gras: true },
    { g: jour(v.date), d: heureCourte(v.date) },
    { g: `Caisse ${d.caisse ?? ""}${vendeur ? ` · ${vendeur}` : ""}`, petit: true },
  ];
  if (d.client?.nom) blocs.push({ g: `Client : ${d.client.nom}`, petit: true });
  if (annulation) blocs.push({ g: `Annule le ticket n° ${numeroTicket(d.annule_numero)}${d.motif ? ` · ${d.motif}` : ""}`, petit: true });
  blocs.push(TRAIT);
  for (const l of d.lignes ?? []) {
    const tva = avecTva(f) && l.tva !== 0 ? `  (TVA ${virgule(l.tva)} %)` : "";
    blocs.push({ g: l.nom }, { g: `   ${virgule(l.qte)} × ${formaterEuros(l.prix)}${tva}`, d: formaterEuros(l.total), petit: true });
  }
  blocs.push(TRAIT);
  if (remise !== 0) {
    const pourcent = d.remise?.type === "pourcent" && d.remise.valeur ? ` ${virgule(d.remise.valeur)} %` : "";
    blocs.push({ g: "Sous-total", d: formaterEuros(d.sous_total) }, { g: `Remise${pourcent}`, d: `− ${formaterEuros(Math.abs(remise))}` });
  }
  blocs.push({ g: "TOTAL TTC", d: formaterEuros(v.brut), gras: true, grand: true }, ...blocsTva(f, d.tva_detail), TRAIT);
  const especes = d.mode === "especes" && d.donne !== undefined && d.donne !== null;
  blocs.push({
    g: `${annulation ? "Remboursé · " : ""}${libelleMode(d.mode, d.mode_detail)}`,
    d: formaterEuros(especes ? d.donne : v.brut),
  });
  if (d.mode === "especes" && (d.rendu ?? 0) > 0) blocs.push({ g: "Rendu", d: formaterEuros(d.rendu) });
  blocs.push(
    TRAIT,
    { g: "Merci et à bientôt", centre: true },
    { g: `Empreinte ${(d.empreinte ?? "").slice(0, 16)}`, centre: true, petit: true },
  );
  return blocs;
}

const LIBELLES_CLOTURE = { jour: "Clôture du jour", mois: "Clôture du mois", annee: "Clôture de l'année" } as const;
export const numeroZ = (n: number) => `Z${String(n).padStart(4, "0")}`;
const dateHeure = (d: string) => `${jour(d)} ${heureCourte(d)}`;

const JOUR_TICKET: Intl.DateTimeFormatOptions = { day: "2-digit", month: "2-digit", year: "numeric" };

/** A closure's period in French: its day with the fields asked ("17/12/2026" by default), "décembre 2026"
 * for a month, the year as it is. */
export function periodeCloture(c: Pick<Cloture, "type" | "periode">, champsJour = JOUR_TICKET): string {
  if (c.type === "jour") return /^\d{4}-\d{2}-\d{2}$/.test(c.periode) ? texteJourIso(c.periode, champsJour) : c.periode;
  if (c.type === "mois") return texteJourIso(`${c.periode}-15`, { month: "long", year: "numeric" });
  return c.periode;
}

export function blocsCloture(f: FirmeTicket, c: Cloture, auteur?: string): Bloc[] {
  const blocs: Bloc[] = [
    ...enteteTicket(f),
    TRAIT,
    { g: `${LIBELLES_CLOTURE[c.type]} · ${numeroZ(c.numero)}`, gras: true },
    { g: "Période", d: periodeCloture(c) },
  ];
  if (c.debut) blocs.push({ g: "Du", d: dateHeure(c.debut) }, { g: "Au", d: dateHeure(c.fin) });
  blocs.push({ g: "Tickets", d: c.premier_ticket ? `n° ${numeroTicket(c.premier_ticket)} à ${numeroTicket(c.dernier_ticket)}` : "aucun" });
  if (c.type === "jour" && auteur) blocs.push({ g: "Clôturé par", d: auteur, petit: true });
  blocs.push(TRAIT, { g: "Ventes", d: String(c.nb_tickets) });
  if (c.nb_annulations !== 0) blocs.push({ g: "Annulations", d: String(c.nb_annulations) });
  for (const m of montantsParMode(c.par_mode)) blocs.push({ g: m.nom, d: formaterEuros(m.montant) });
  blocs.push({ g: "TOTAL TTC", d: formaterEuros(c.total_ttc), gras: true, grand: true }, ...blocsTva(f, c.tva_detail));
  if (c.type === "jour" && (c.fond !== null || c.especes_comptees !== null)) {
    blocs.push(
      TRAIT,
      { g: "Fond de caisse", d: formaterEuros(c.fond ?? 0) },
      { g: "Espèces attendues", d: formaterEuros(c.especes_attendues ?? 0) },
    );
    if (c.especes_comptees !== null) blocs.push({ g: "Espèces comptées", d: formaterEuros(c.especes_comptees) });
    if (c.ecart !== null) blocs.push({ g: "Écart", d: formaterEuros(c.ecart), gras: true });
    if (c.fond_suivant !== null) blocs.push({ g: "Laissé en caisse", d: formaterEuros(c.fond_suivant) });
  }
  if (c.note) blocs.push({ g: `Note : ${c.note}`, petit: true });
  blocs.push(
    TRAIT,
    { g: "Total perpétuel", d: formaterEuros(c.total_perpetuel), petit: true },
    { g: `Empreinte ${(c.empreinte ?? "").slice(0, 16)}`, centre: true, petit: true },
  );
  return blocs;
}

export function texteTicket(blocs: Bloc[]): string {
  return blocs.map((b) => (b.trait ? "-".repeat(30) : b.d === undefined ? (b.g ?? "") : `${b.g ?? ""}  ${b.d}`)).join("\n");
}

export const ENTETES_ARCHIVE = [
  "Ticket",
  "Date",
  "Heure",
  "Caisse",
  "Client",
  "Article",
  "Quantité",
  "Prix unitaire TTC",
  "Taux TVA",
  "Total ligne TTC",
  "Remise ticket",
  "Total ticket TTC",
  "TVA ticket",
  "Mode de paiement",
  "Annule le ticket",
  "Motif",
  "Empreinte",
];

/** The archive: a header, then one row per line of every ticket (one row with empty article cells for
 * a ticket without lines, so that every ticket is in it), numbers with a decimal comma. */
export function lignesArchive(ventes: VenteCaisse[]): CelluleCsv[][] {
  const n = (x: number | undefined | null) => virgule(x ?? 0);
  const article = (l: LigneVendue | null) => (l ? [l.nom, n(l.qte), n(l.prix), n(l.tva), n(l.total)] : ["", "", "", "", ""]);
  return [
    ENTETES_ARCHIVE,
    ...ventes.flatMap((v) =>
      (v.details.lignes?.length ? v.details.lignes : [null]).map((l) => [
        numeroTicket(v.details.numero),
        jour(v.date),
        heureCourte(v.date),
        v.details.caisse ?? "",
        v.details.client?.nom ?? "",
        ...article(l),
        n(v.details.remise?.montant),
        n(v.brut),
        n(v.tva),
        libelleMode(v.details.mode, v.details.mode_detail),
        v.details.annule ? numeroTicket(v.details.annule_numero) : "",
        v.details.motif ?? "",
        v.details.empreinte ?? "",
      ]),
    ),
  ];
}
