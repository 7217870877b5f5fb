// The modal that deletes the signed-in user's account: what happens to each of his firms, the typed
// confirmation, then the server's deletion and the sign-out.
import { useEffect, useState, type ComponentType } from "react";
import { texteErreur } from "../../donnees";
import { Bouton, Champ, Modale, toast, useContexte } from "../../kit";
import { adhesionsDuCompte, supprimerCompte } from "./ecritures";
import { confirmationJuste, confirmationTapee, sortsDesFirmes, type SortFirme } from "./regles";
import styles from "./reglages.module.css";

export type ComposantTexteLegal = ComponentType<{ page: "confidentialite"; onFermer: () => void }>;

export function SupprimerCompte({ onFermer, TexteLegal }: { onFermer: () => void; TexteLegal: ComposantTexteLegal }) {
  const { session, profil, entreprises, deconnexion } = useContexte();
  const moi = session?.user.id ?? "";
  const [sorts, setSorts] = useState<Map<string, SortFirme> | null>(null);
  const [texte, setTexte] = useState("");
  const [enCours, setEnCours] = useState(false);
  const [erreur, setErreur] = useState("");
  const [legal, setLegal] = useState(false);

  useEffect(() => {
    let vivant = true;
    adhesionsDuCompte(moi).then(
      (a) => vivant && setSorts(sortsDesFirmes(a, moi)),
      (e) => vivant && setErreur(texteErreur(e)),
    );
    return () => {
      vivant = false;
    };
  }, [moi]);

  const nomDe = (id: string) => entreprises.find((e) => e.id === id)?.nom ?? "Une entreprise";
  const liste = [...(sorts ?? new Map<string, SortFirme>()).entries()];
  const bloquee = liste.some(([, s]) => s === "bloquee");
  const possible = confirmationJuste(texte) && sorts !== null && !enCours && !bloquee;

  const supprimer = async () => {
    setEnCours(true);
    setErreur("");
    try {
      await supprimerCompte(texte.trim());
    } catch (e) {
      setErreur(texteErreur(e));
      setEnCours(false);
      return;
    }
    toast("Ton compte est supprimé");
    onFermer();
    await Promise.resolve(deconnexion()).catch(() => {});
  };

  return (
    <Modale
      titre="Supprimer mon compte"
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="danger" disabled={!possible} onClick={() => void supprimer()}>
            {enCours ? "Suppression…" : "Supprimer définitivement"}
          </Bouton>
        </>
      }
    >
      <p>C'est définitif : on ne pourra rien récupérer ensuite.</p>
      <ul className={styles.consequences}>
        <li>{`Ton compte (${profil?.email ?? session?.user.email ?? ""}) et ton profil sont effacés.`}</li>
        {liste.map(([id, sort]) => (
          <li key={id} className={sort === "bloquee" ? styles.erreur : undefined}>
            {sort === "seul" && `${nomDe(id)} est supprimée avec toutes ses données (tu en es le seul membre).`}
            {sort === "quitte" && `Tu quittes ${nomDe(id)} : l'équipe garde ses données.`}
            {sort === "bloquee" && `Nomme d'abord un autre admin dans ${nomDe(id)} (Réglages › Équipe).`}
          </li>
        ))}
      </ul>
      <Champ label="Pour confirmer, tape SUPPRIMER">
        <input value={texte} placeholder="SUPPRIMER" onChange={(e) => setTexte(confirmationTapee(e.target.value))} />
      </Champ>
      {erreur && (
        <p className={styles.erreur} role="alert">
          {erreur}
        </p>
      )}
      <button type="button" className={styles.lienTexte} onClick={() => setLegal(true)}>
        Ce que deviennent tes données : politique de confidentialité
      </button>
      {legal && <TexteLegal page="confidentialite" onFermer={() => setLegal(false)} />}
    </Modale>
  );
}
