// The receipt of an expense: pick a photo or PDF, filed in the author's own folder.
import { Bouton, useAction, useContexte } from "../../kit";
import { useUrlSignee } from "../../donnees";
import { messageEchec } from "../partages/temps/libelles";
import { deposerTicket } from "./ecritures";
import styles from "./frais.module.css";

export function TicketJoint({ chemin, onChange }: { chemin: string | null; onChange: (chemin: string | null) => void }) {
  const { entreprise, session } = useContexte();
  const { enCours: envoi, agir } = useAction(messageEchec);
  const lien = useUrlSignee(chemin);
  const joindre = async () => {
    if (!entreprise || !session) return;
    await agir(async () => {
      const depose = await deposerTicket(entreprise.id, session.user.id);
      if (depose) onChange(depose);
    });
  };
  if (envoi) return <p className="doux">Envoi…</p>;
  if (!chemin)
    return (
      <Bouton icone="plus" onClick={() => void joindre()}>
        Joindre le ticket
      </Bouton>
    );
  return (
    <div className={styles.ticket}>
      {chemin.toLowerCase().endsWith(".pdf") ? (
        <span className={styles.pdf}>PDF</span>
      ) : lien ? (
        <img src={lien} alt="Ticket" className={styles.image} />
      ) : null}
      <Bouton taille="petit" onClick={() => void joindre()}>
        Remplacer
      </Bouton>
      <Bouton taille="petit" variante="discret" onClick={() => onChange(null)}>
        Retirer
      </Bouton>
    </div>
  );
}
