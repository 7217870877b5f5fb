// The reminder state of one appointment, as its forms show it, with a link to the reminders page.
import { useLignes } from "../../../donnees";
import { Bouton, Icone, useContexte } from "../../../kit";
import type { EnvoiRappel, RendezVous } from "../../../donnees/lignes";
import { etatRappel, type ContactRappel } from "./modele";
import { useReglagesRappels } from "./reglages";
import styles from "./StatutRappel.module.css";

export function StatutRappel({ evenement }: { evenement: Pick<RendezVous, "id" | "type" | "contact_id"> }) {
  const { entreprise, aller } = useContexte();
  const e = entreprise?.id ?? null;
  const visible = !!evenement.id && evenement.type === "rdv" && !!evenement.contact_id;
  const id = visible ? evenement.id : "-";
  const { lignes: envois } = useLignes<EnvoiRappel>("rappels_envois", visible ? e : null, {
    ordre: "created_at",
    desc: true,
    limite: 20,
    cle: `statut-rappel-${id}`,
    filtre: (q) => q.eq("evenement_id", id),
  });
  const { lignes: rdvs } = useLignes<RendezVous>("evenements", visible ? e : null, {
    cle: `statut-rappel-rdv-${id}`,
    filtre: (q) => q.eq("id", id),
  });
  const { lignes: contacts } = useLignes<ContactRappel>("contacts", visible ? e : null, {
    colonnes: "id, nom, societe, email, telephone, accepte_messages",
    cle: `statut-rappel-contact-${evenement.contact_id}`,
    filtre: (q) => q.eq("id", evenement.contact_id ?? "-"),
  });
  const { reglages, configure } = useReglagesRappels(visible ? e : null);
  const rdv = rdvs[0];
  if (!visible || !rdv) return null;
  const etat = etatRappel(rdv, envois, configure ? reglages : null, contacts[0]);
  return (
    <div className={styles.statut}>
      <Icone nom="cloche" taille={14} />
      <span className={etat.ton === "rouge" ? styles.rouge : undefined}>{etat.texte}</span>
      <Bouton variante="discret" taille="petit" onClick={() => aller("rappels")}>
        Rappels
      </Bouton>
    </div>
  );
}
