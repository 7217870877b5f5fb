// What the loyalty card reads for the open firm, and each customer's file built from it.
import { useCallback, useMemo, useState } from "react";
import { useLignes } from "../../donnees";
import type { Contact, EnvoiFidelite, ReglagesFidelite, Utilisation } from "../../donnees/lignes";
import { useContexte } from "../../kit";
import {
  accordDe,
  fichesFidelite,
  reglagesEffectifs,
  type Accord,
  type FicheFidelite,
  type PrestationFidelite,
  type RdvFidelite,
  type VenteFidelite,
} from "./regles";

export interface DonneesFidelite {
  contacts: Contact[];
  fiches: Map<string, FicheFidelite>;
  envois: EnvoiFidelite[];
  utilisations: Utilisation[];
  reglages: ReglagesFidelite;
  configure: boolean;
  futurs: Set<string>;
  accord: (c: Contact, fiche?: FicheFidelite) => Accord;
  reservationActive: boolean;
  charge: boolean;
}

const heureRonde = () => {
  const d = new Date();
  d.setMinutes(0, 0, 0);
  return d.toISOString();
};

/** The firm's loyalty settings over the defaults; `configure` once a row is stored. */
export function useReglagesFidelite(e: string | undefined) {
  const reglages = useLignes<Partial<ReglagesFidelite>>("fidelite_reglages", e, { ordre: "updated_at", desc: true });
  const effectifs = useMemo(() => reglagesEffectifs(reglages.lignes, e), [reglages.lignes, e]);
  return { reglages: effectifs, configure: reglages.lignes.length > 0, charge: reglages.charge };
}

export function useFidelite(): DonneesFidelite {
  const { entreprise } = useContexte();
  const e = entreprise?.id;
  const [depuis] = useState(heureRonde);
  const contacts = useLignes<Contact>("contacts", e, { ordre: "nom", cle: "contacts-fidelite" });
  const ventes = useLignes<VenteFidelite>("ventes", e, {
    colonnes: "id, date, brut, details",
    filtre: (q) => q.not("details->client_id", "is", null),
    ordre: "date",
    desc: true,
    cle: "ventes-fidelite",
  });
  const faits = useLignes<RdvFidelite>("evenements", e, {
    colonnes: "id, contact_id, debut, titre, prix, produit_id",
    filtre: (q) => q.eq("type", "rdv").eq("statut", "fait").not("contact_id", "is", null),
    ordre: "debut",
    desc: true,
    cle: "rdv-faits-fidelite",
  });
  const futurs = useLignes<{ contact_id: string }>("evenements", e, {
    colonnes: "id, contact_id, debut, statut",
    filtre: (q) => q.eq("type", "rdv").gte("debut", depuis).neq("statut", "annule").not("contact_id", "is", null),
    cle: `rdv-futurs-fidelite-${depuis}`,
  });
  const prestations = useLignes<PrestationFidelite>("produits", e, {
    colonnes: "id, prix_ht, tva",
    filtre: (q) => q.eq("type", "prestation"),
    cle: "prestations-fidelite",
  });
  const { reglages: effectifs, configure, charge: reglagesCharges } = useReglagesFidelite(e);
  const utilisations = useLignes<Utilisation>("fidelite_utilisations", e, { ordre: "created_at", desc: true });
  const envois = useLignes<EnvoiFidelite>("fidelite_envois", e, { ordre: "created_at", desc: true });
  const reservation = useLignes<{ actif: boolean }>("reservation_reglages", e, { colonnes: "actif" });

  const fiches = useMemo(
    () => fichesFidelite(contacts.lignes, ventes.lignes, faits.lignes, prestations.lignes, utilisations.lignes, effectifs),
    [contacts.lignes, ventes.lignes, faits.lignes, prestations.lignes, utilisations.lignes, effectifs],
  );
  const accord = useCallback((c: Contact, fiche?: FicheFidelite) => accordDe(c, fiche ?? fiches.get(c.id), effectifs), [fiches, effectifs]);
  return {
    contacts: contacts.lignes,
    fiches,
    envois: envois.lignes,
    utilisations: utilisations.lignes,
    reglages: effectifs,
    configure,
    futurs: useMemo(() => new Set(futurs.lignes.map((r) => r.contact_id)), [futurs.lignes]),
    accord,
    reservationActive: reservation.lignes[0]?.actif === true,
    charge: contacts.charge && ventes.charge && faits.charge && reglagesCharges && envois.charge,
  };
}
