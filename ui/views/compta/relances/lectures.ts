// What the reminders read: the reminder rows still waiting for their mail and only the invoices they
// stand for, with those invoices' credit notes (for what remains due), never every invoice of the firm.
import { base, useDonnees } from "../../../donnees";
import { lireToutes } from "../../../donnees/pages";
import type { DocumentVente } from "../../../ventes/documents";
import { enAttente } from "./messages";
import type { Relance } from "../../../donnees";

export interface RelancesDues {
  /** The waiting reminders whose invoice is sent and not yet paid or cancelled, newest first. */
  relances: Relance[];
  /** Their invoices and the credit notes of those invoices. */
  documents: DocumentVente[];
}

const TABLES = ["relances", "factures"];
const VIDES: RelancesDues = { relances: [], documents: [] };
// Invoice ids per request, so that each address stays short.
const IDS_PAR_REQUETE = 100;

export async function lireRelancesDues(e: string): Promise<RelancesDues> {
  const attente = await lireToutes<Relance>((depuis, jusqua) =>
    base
      .from("relances")
      .select("*")
      .eq("entreprise_id", e)
      .eq("statut", "a_envoyer")
      .order("created_at", { ascending: false })
      .order("id")
      .range(depuis, jusqua),
  );
  const ids = [...new Set(attente.map((r) => r.facture_id))];
  const documents: DocumentVente[] = [];
  for (let i = 0; i < ids.length; i += IDS_PAR_REQUETE) {
    const paquet = ids.slice(i, i + IDS_PAR_REQUETE);
    const [factures, avoirs] = await Promise.all([
      lireToutes<DocumentVente>((depuis, jusqua) =>
        base.from("factures").select("*").eq("entreprise_id", e).eq("statut", "envoyee").in("id", paquet).order("id").range(depuis, jusqua),
      ),
      lireToutes<DocumentVente>((depuis, jusqua) =>
        base.from("factures").select("*").eq("entreprise_id", e).eq("type", "avoir").in("liee_a", paquet).order("id").range(depuis, jusqua),
      ),
    ]);
    documents.push(...factures, ...avoirs);
  }
  return { relances: attente.filter((r) => enAttente(r, documents)), documents };
}

export function useRelancesDues(e: string | null | undefined) {
  return useDonnees<RelancesDues>(`relances_dues|${e}`, TABLES, e, () => lireRelancesDues(e as string), VIDES);
}
