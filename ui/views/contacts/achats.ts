// Every contact's purchases in one pass: the online shop's sales matched on the shop's customer id,
// and the paid invoices, raised to the shop's own counts when those are higher.
import { arrondiCents, lireNombre } from "../../kit/format";
import { libelleSource } from "../commandes/ventes";
import { instant, type Achat, type AchatsContact } from "./modele";
import type { Contact } from "../../donnees/lignes";

export interface VenteClient {
  id: string;
  date: string;
  brut?: unknown;
  source: string;
  details?: {
    client_id?: unknown;
    rembourse?: unknown;
    commande?: string | null;
    produits?: { qte?: unknown; titre?: string | null }[] | null;
  } | null;
}

export interface DocumentClient {
  id: string;
  type: string;
  statut: string;
  numero?: string | null;
  objet?: string | null;
  total_ttc?: unknown;
  date_emission: string;
  payee_le?: string | null;
  contact_id?: string | null;
}

export const SOURCE_FACTURE_PAYEE = "Facture payée";

function detailProduits(produits: NonNullable<VenteClient["details"]>["produits"]): string {
  if (!Array.isArray(produits)) return "";
  return produits
    .map((p) => {
      const qte = lireNombre(p.qte);
      return `${qte > 1 ? `${qte}× ` : ""}${p.titre ?? ""}`;
    })
    .join(", ");
}

function achatVente(v: VenteClient): Achat {
  return {
    id: v.id,
    date: v.date,
    titre: v.details?.commande || "Commande",
    detail: detailProduits(v.details?.produits),
    montant: arrondiCents(lireNombre(v.brut) - lireNombre(v.details?.rembourse)),
    source: libelleSource(v.source),
  };
}

function achatFacture(f: DocumentClient): Achat {
  return {
    id: f.id,
    date: f.payee_le || f.date_emission,
    titre: f.numero || "Facture",
    detail: f.objet || "",
    montant: lireNombre(f.total_ttc),
    source: SOURCE_FACTURE_PAYEE,
  };
}

/** The purchases of each contact that has any, by contact id; the others have `AUCUN_ACHAT`. */
export function achatsContact(contacts: Contact[], ventes: VenteClient[], factures: DocumentClient[]): Map<string, AchatsContact> {
  const parId = new Map(contacts.map((c) => [c.id, c]));
  const parBoutique = new Map<string, Contact>();
  for (const c of contacts) if (c.source_id) parBoutique.set(c.source_id, c);

  const listes = new Map<string, Achat[]>();
  const ajouter = (contactId: string, achat: Achat) => {
    const liste = listes.get(contactId);
    if (liste) liste.push(achat);
    else listes.set(contactId, [achat]);
  };
  for (const v of ventes) {
    const clientId = v.details?.client_id;
    const contact = clientId === null || clientId === undefined ? undefined : parBoutique.get(String(clientId));
    if (contact) ajouter(contact.id, achatVente(v));
  }
  for (const f of factures) {
    if (f.type === "facture" && f.statut === "payee" && f.contact_id && parId.has(f.contact_id)) ajouter(f.contact_id, achatFacture(f));
  }

  const resultat = new Map<string, AchatsContact>();
  for (const c of contacts) {
    const achats = (listes.get(c.id) ?? []).sort((a, b) => instant(b.date) - instant(a.date));
    let n = achats.length;
    let total = arrondiCents(achats.reduce((t, a) => t + a.montant, 0));
    const boutique = c.infos_boutique;
    if (boutique) {
      const commandes = lireNombre(boutique.commandes);
      const depense = lireNombre(boutique.depense);
      if (commandes > n) n = commandes;
      if (depense > total) total = depense;
    }
    if (n > 0 || total > 0) resultat.set(c.id, { achats, n, total, dernier: achats[0]?.date ?? null });
  }
  return resultat;
}
