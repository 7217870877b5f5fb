// The firm choice's first screen: invitations received, answered and pending requests, the user's
// firms, create or join.
import type { InvitationRecue } from "../donnees";
import type { Entreprise, Profil } from "../kit";
import { CarteDemande } from "./CarteDemande";
import { CarteInvitation } from "./CarteInvitation";
import { CarteEntreprise } from "./CarteEntreprise";
import type { Vue } from "./ChoixEntrepriseRetour";
import type { Demande } from "./demandes";
import styles from "./ChoixEntreprise.module.css";

export function VueChoix(p: {
  profil: Profil | null;
  entreprises: Entreprise[];
  invitations: InvitationRecue[];
  repondant: boolean;
  onRejoindre: (i: InvitationRecue) => void;
  onRefuser: (i: InvitationRecue) => void;
  repondues: Demande[];
  enAttente: Demande[];
  onEntrer: (d: Demande) => void;
  onOublier: (d: Demande) => void;
  onAnnuler: (d: Demande) => void;
  onChoisir: (e: Entreprise) => void;
  onVue: (v: Vue) => void;
}) {
  const prenom = p.profil?.nom?.trim().split(/\s+/)[0];
  const aDesFirmes = p.entreprises.length > 0;
  const colonnes = Math.min(4, Math.max(3, p.entreprises.length));
  return (
    <>
      <h1>{prenom ? `Salut ${prenom}` : "Salut"}</h1>
      <p className="doux">
        {aDesFirmes
          ? "Choisis une entreprise, crée la tienne ou rejoins une équipe."
          : "Pour commencer, crée ton entreprise ou rejoins ton équipe."}
      </p>
      {p.invitations.length > 0 && (
        <section className={styles.choixSection}>
          <h2>Mes invitations</h2>
          {p.invitations.map((i) => (
            <CarteInvitation key={i.id} i={i} occupee={p.repondant} onRejoindre={() => p.onRejoindre(i)} onRefuser={() => p.onRefuser(i)} />
          ))}
        </section>
      )}
      {(p.repondues.length > 0 || p.enAttente.length > 0) && (
        <section className={styles.choixSection}>
          <h2>Mes demandes</h2>
          {p.repondues.map((d) => (
            <CarteDemande key={d.id} d={d} onEntrer={() => p.onEntrer(d)} onOublier={() => p.onOublier(d)} />
          ))}
          {p.enAttente.map((d) => (
            <CarteDemande key={d.id} d={d} onAnnuler={() => p.onAnnuler(d)} />
          ))}
        </section>
      )}
      {aDesFirmes && (
        <section className={styles.choixSection}>
          <h2>Mes entreprises</h2>
          <div
            className={styles.grilleEntreprises}
            data-colonnes={colonnes}
            style={{ gridTemplateColumns: `repeat(${colonnes}, minmax(0, 1fr))` }}
          >
            {p.entreprises.map((e) => (
              <CarteEntreprise key={e.id} e={e} onClick={() => p.onChoisir(e)} />
            ))}
          </div>
        </section>
      )}
      <section className={styles.choixSection}>
        {aDesFirmes && <h2>Ajouter</h2>}
        <div className={styles.choixOptions}>
          <button type="button" className={styles.choixOption} onClick={() => p.onVue("creer")}>
            <strong>Créer mon entreprise</strong>
            {!aDesFirmes && <span className="doux">Ton espace, aux couleurs de ta marque.</span>}
          </button>
          <button type="button" className={styles.choixOption} onClick={() => p.onVue("rejoindre")}>
            <strong>Rejoindre une équipe</strong>
            <span className="doux">
              {aDesFirmes
                ? "Avec le code donné par l'admin"
                : "Ton équipe utilise déjà Vestrio ? Entre le code donné par l'admin, il accepte ta demande."}
            </span>
          </button>
        </div>
      </section>
    </>
  );
}
