// One join request being followed: waiting for the admin, accepted, or not accepted.
import { Bouton } from "../kit";
import { CarteDemande } from "./CarteDemande";
import type { Demande } from "./demandes";
import { SymboleAppli } from "./identite";
import styles from "./ChoixEntreprise.module.css";

export function VueDemande({
  courante,
  d,
  autres,
  onEntrer,
  onAnnuler,
  onRetour,
}: {
  courante: { id: string; nom: string };
  d: Demande | undefined;
  autres: Demande[];
  onEntrer: (d: Demande) => void;
  onAnnuler: (d: Demande) => void;
  onRetour: (d: Demande | undefined) => void;
}) {
  const statut = d?.statut ?? "en_attente";
  const nom = courante.nom;
  return (
    <div className={styles.vueDemande} data-statut={statut}>
      {statut === "acceptee" ? (
        <>
          <span className={`${styles.rondStatut} ${styles.vert}`} aria-hidden="true">
            ✓
          </span>
          <h1>{`Tu fais partie de ${nom}`}</h1>
          <p className="doux">L'admin a accepté ta demande.</p>
          {d && <Bouton variante="principal" onClick={() => onEntrer(d)}>{`Entrer dans ${nom}`}</Bouton>}
        </>
      ) : statut === "refusee" ? (
        <>
          <span className={`${styles.rondStatut} ${styles.rouge}`} aria-hidden="true">
            ✕
          </span>
          <h1>Demande non acceptée</h1>
          <p className="doux">{`L'admin de ${nom} n'a pas accepté ta demande. Vérifie le code avec lui si besoin.`}</p>
        </>
      ) : (
        <>
          <SymboleAppli taille={56} classe={styles.symbolePulse} />
          <h1>{`Demande envoyée à ${nom}`}</h1>
          <p className="doux">{"L'admin doit l'accepter. Reste ici\u00a0: tu pourras entrer dès que c'est fait."}</p>
          <Bouton onClick={() => onAnnuler(d ?? ({ id: courante.id } as Demande))}>Annuler la demande</Bouton>
        </>
      )}
      <Bouton variante="discret" onClick={() => onRetour(d)}>
        Retour à mes entreprises
      </Bouton>
      {autres.length > 0 && (
        <section className={styles.choixSection}>
          <h2>Mes autres demandes en attente</h2>
          {autres.map((a) => (
            <CarteDemande key={a.id} d={a} onAnnuler={() => onAnnuler(a)} />
          ))}
        </section>
      )}
    </div>
  );
}
