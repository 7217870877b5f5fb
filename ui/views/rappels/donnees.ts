// The data of the reminders: the settings, the journal, the coming appointments with a customer, and
// the customers.
import { useMemo, useState } from "react";
import { useLignes } from "../../donnees";
import { useContexte } from "../../kit";
import type { EnvoiRappel, RendezVous } from "../../donnees/lignes";
import type { ContactRappel } from "../partages/rappels/modele";
import { useReglagesRappels } from "../partages/rappels/reglages";

const HEURE = 3_600_000;

export function useRappels() {
  const { entreprise } = useContexte();
  const e = entreprise?.id ?? null;
  const [bornes] = useState(() => {
    const heure = Math.floor(Date.now() / HEURE) * HEURE;
    return { debut: new Date(heure - 48 * HEURE).toISOString(), fin: new Date(heure + 15 * 24 * HEURE).toISOString() };
  });
  const { reglages, configure, charge: reglagesCharges } = useReglagesRappels(e);
  const envois = useLignes<EnvoiRappel>("rappels_envois", e, { ordre: "created_at", desc: true });
  const rdvs = useLignes<RendezVous>("evenements", e, {
    ordre: "debut",
    cle: `rappels-rdv-${bornes.debut}`,
    filtre: (q) => q.eq("type", "rdv").not("contact_id", "is", null).gte("debut", bornes.debut).lte("debut", bornes.fin),
  });
  const contacts = useLignes<ContactRappel>("contacts", e, { ordre: "nom" });
  const parId = useMemo(() => new Map(contacts.lignes.map((c) => [c.id, c])), [contacts.lignes]);
  return {
    reglages,
    configure,
    envois: envois.lignes,
    rdvs: rdvs.lignes,
    contacts: contacts.lignes,
    contact: (id: string | null | undefined) => (id ? parId.get(id) : undefined),
    charge: reglagesCharges && envois.charge && rdvs.charge && contacts.charge,
  };
}
