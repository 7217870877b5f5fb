// What the received invoices page loads: the invoices, the settings with their defaults and the
// supplier contacts.
import { useLignes } from "../../donnees";
import type { Contact, FactureRecue } from "../../donnees/lignes";
import { REGLAGES_DEFAUT, type ReglagesRecues } from "./recues";

export interface PageRecuesDonnees {
  factures: FactureRecue[];
  charge: boolean;
  reglages: ReglagesRecues;
  configure: boolean;
  fournisseurs: Contact[];
}

export function useFacturesRecues(entrepriseId: string | null | undefined): PageRecuesDonnees {
  const factures = useLignes<FactureRecue>("factures_recues", entrepriseId, { ordre: "created_at", desc: true });
  const reglages = useLignes<ReglagesRecues>("recues_reglages", entrepriseId, {});
  const fournisseurs = useLignes<Contact>("contacts", entrepriseId, {
    colonnes: "id, nom, societe, type",
    filtre: (q) => q.eq("type", "fournisseur"),
    cle: "fournisseurs-recues",
    ordre: "nom",
  });
  const ligne = reglages.lignes[0];
  return {
    factures: factures.lignes,
    charge: factures.charge && reglages.charge,
    reglages: ligne ? { ...REGLAGES_DEFAUT, ...ligne } : REGLAGES_DEFAUT,
    configure: !!ligne,
    fournisseurs: fournisseurs.lignes,
  };
}
