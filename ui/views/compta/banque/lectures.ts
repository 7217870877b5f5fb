// What the bank tab reads beside its movements, never every document or expense of the firm: the
// invoices still awaited with the credit notes taken off them (suggestions, the automatic links and
// the forecast), the expenses of the amounts of the debits still to reconcile (their suggestions),
// the newest expenses linked to no movement (the drawer's other choices), and the invoices and
// expenses the movements are linked with, however old (pills, the drawer, undoing a link). The
// linked ones come through the movements' own foreign keys, so the address stays the same length
// however many movements are linked.
import { useMemo, useState } from "react";
import { requeteLignes, lireLignes } from "../../../donnees/useLignes";
import { useDonnees } from "../../../donnees/useDonnees";
import { lireJusqua, lireParPaquets } from "../../../donnees/pages";
import type { DocumentVente } from "../../../ventes/documents";
import type { Depense, MouvementBanque } from "../../../ventes/depenses";
import { plagesDesDebits } from "./rapprochement";

/** The stored statuses of an invoice still awaited. */
export const STATUTS_ATTENDUS = ["envoyee", "en_retard"];
/** The rows that at least one movement links, through the foreign key of `banque_mouvements`. */
export const LIEES_A_UN_MOUVEMENT = "*, banque_mouvements!inner()";
/** Ids or amount ranges per request, so that an address stays a few kilobytes long. */
const PAR_REQUETE = 80;
const PAGE_RECENTES = 250;

const AUCUNE: never[] = [];

/** Each row once, the first list's copy kept. */
function parId<T extends { id?: string }>(...listes: T[][]): T[] {
  const vues = new Map<string, T>();
  for (const liste of listes) for (const l of liste) if (l.id && !vues.has(l.id)) vues.set(l.id, l);
  return [...vues.values()];
}

/** True from the first answer on for one firm: a read whose address follows the movements keeps its
 * rows while it is asked again, as any refreshed read does, and the tab does not blink back to loading. */
function useDejaCharge(charge: boolean, entrepriseId: string | null | undefined): boolean {
  const [vu, setVu] = useState<string | null>(null);
  if (charge && entrepriseId && vu !== entrepriseId) setVu(entrepriseId);
  return charge || (!!entrepriseId && vu === entrepriseId);
}

async function facturesAttendues(entrepriseId: string): Promise<DocumentVente[]> {
  const attendues = await lireLignes<DocumentVente>("factures", entrepriseId, {
    filtre: (q) => q.eq("type", "facture").in("statut", STATUTS_ATTENDUS),
    ordre: "date_emission",
    desc: true,
  });
  const ids = attendues.map((f) => f.id).filter((x): x is string => !!x);
  const avoirs = await lireParPaquets(ids, PAR_REQUETE, (paquet) =>
    lireLignes<DocumentVente>("factures", entrepriseId, { filtre: (q) => q.eq("type", "avoir").in("liee_a", paquet) }),
  );
  return [...attendues, ...avoirs];
}

/** The invoices still awaited and their credit notes, then those the movements are linked with. */
export function useDocumentsDeLaBanque(entrepriseId: string | null | undefined) {
  const e = entrepriseId ?? "-";
  const attendues = useDonnees(`banque|attendues|${e}`, ["factures"], entrepriseId, () => facturesAttendues(e), AUCUNE);
  const liees = useDonnees(
    `banque|factures-liees|${e}`,
    ["factures", "banque_mouvements"],
    entrepriseId,
    () => lireLignes<DocumentVente>("factures", e, { colonnes: LIEES_A_UN_MOUVEMENT, ordre: "date_emission", desc: true }),
    AUCUNE,
  );
  const lignes = useMemo(() => parId<DocumentVente>(attendues.valeur, liees.valeur), [attendues.valeur, liees.valeur]);
  return { lignes, charge: attendues.charge && liees.charge };
}

const texteCentimes = (c: number) => (c / 100).toFixed(2);

function depensesDesPlages(entrepriseId: string, plages: [number, number][]): Promise<Depense[]> {
  return lireParPaquets(plages, PAR_REQUETE, (paquet) =>
    lireLignes<Depense>("depenses", entrepriseId, {
      filtre: (q) =>
        q.or(paquet.map(([bas, haut]) => `and(montant_ttc.gte.${texteCentimes(bas)},montant_ttc.lte.${texteCentimes(haut)})`).join(",")),
      ordre: "date",
      desc: true,
    }),
  );
}

/** The expenses of the amounts of the debits still to reconcile, then those the movements are linked
 * with. `mouvements` are the movements read, `lus` whether they are. */
export function useDepensesDeLaBanque(entrepriseId: string | null | undefined, mouvements: MouvementBanque[], lus: boolean) {
  const e = entrepriseId ?? "-";
  const plages = useMemo(() => plagesDesDebits(mouvements), [mouvements]);
  const cle = plages.map(([bas, haut]) => `${bas}:${haut}`).join(",");
  const pret = lus ? entrepriseId : null;
  const proposables = useDonnees(`banque|depenses-montants|${e}|${cle}`, ["depenses"], pret, () => depensesDesPlages(e, plages), AUCUNE);
  const liees = useDonnees(
    `banque|depenses-liees|${e}`,
    ["depenses", "banque_mouvements"],
    entrepriseId,
    () => lireLignes<Depense>("depenses", e, { colonnes: LIEES_A_UN_MOUVEMENT, ordre: "date", desc: true }),
    AUCUNE,
  );
  const proposablesLues = useDejaCharge(proposables.charge, pret);
  const lignes = useMemo(() => parId<Depense>(proposables.valeur, liees.valeur), [proposables.valeur, liees.valeur]);
  return { lignes, charge: proposablesLues && liees.charge };
}

/** A short fingerprint of a set of ids, for a cache key. */
function empreinte(ids: Iterable<string>): string {
  let h = 0x811c9dc5;
  for (const c of [...ids].sort().join(",")) h = Math.imul(h ^ c.charCodeAt(0), 0x01000193);
  return (h >>> 0).toString(36);
}

/** The `nombre` newest expenses that no movement links (`liees`), read only while `entrepriseId` is given. */
export function useDepensesSansMouvement(entrepriseId: string | null | undefined, liees: Set<string>, nombre: number) {
  const e = entrepriseId ?? "-";
  const trace = useMemo(() => `${liees.size}|${empreinte(liees)}`, [liees]);
  const { valeur, charge } = useDonnees(
    `banque|sans-mouvement|${e}|${nombre}|${trace}`,
    ["depenses", "banque_mouvements"],
    entrepriseId,
    () =>
      lireJusqua<Depense>(
        (depuis, jusqua) => requeteLignes("depenses", e, { ordre: "date", desc: true }).order("id").range(depuis, jusqua),
        (d) => !liees.has(d.id),
        nombre,
        PAGE_RECENTES,
      ),
    AUCUNE,
  );
  return { lignes: valeur as Depense[], charge };
}
