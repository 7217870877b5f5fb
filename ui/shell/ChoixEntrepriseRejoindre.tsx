// Joining a team: the access code given by the firm's admin becomes a join request.
import { useState, type FormEvent } from "react";
import { demanderAdhesion, type ErreurService, type ReponseAdhesion } from "../donnees";
import { Bouton, Champ } from "../kit";
import { Retour } from "./ChoixEntrepriseRetour";
import { codeSaisi, codeValide, messageErreurAdhesion } from "./codeAcces";
import styles from "./ChoixEntreprise.module.css";

export function VueRejoindre({
  onRetour,
  onDejaMembre,
  onEnvoyee,
}: {
  onRetour: () => void;
  onDejaMembre: (nom: string | null) => Promise<void>;
  onEnvoyee: (id: string, nom: string | null) => void;
}) {
  const [code, setCode] = useState("");
  const [erreur, setErreur] = useState("");
  const [envoi, setEnvoi] = useState(false);
  const valide = codeValide(code);

  const envoyer = async (e: FormEvent) => {
    e.preventDefault();
    if (!valide || envoi) return;
    setErreur("");
    setEnvoi(true);
    let reponse: ReponseAdhesion | null;
    try {
      reponse = await demanderAdhesion(code.trim());
    } catch (e) {
      setErreur(messageErreurAdhesion((e as Error).cause as ErreurService | undefined));
      return;
    } finally {
      setEnvoi(false);
    }
    if (!reponse?.statut) {
      setErreur("Ce code ne marche pas.");
      return;
    }
    setCode("");
    if (reponse.statut === "deja_membre") await onDejaMembre(reponse.entreprise_nom);
    else if (reponse.id) onEnvoyee(reponse.id, reponse.entreprise_nom);
  };

  return (
    <form className={styles.choixFormulaire} onSubmit={envoyer}>
      <Retour onClick={onRetour} />
      <h1>Rejoins ton équipe</h1>
      <p className="doux">Entre le code que l'admin de l'entreprise t'a donné. Il reçoit ta demande et l'accepte.</p>
      <Champ label="Code d'accès" aide="L'admin le crée dans Équipe › Codes d'accès.">
        <input
          name="code"
          className={styles.codeAcces}
          placeholder="XX-XXXX-XXXX"
          spellCheck={false}
          autoComplete="off"
          value={code}
          onChange={(e) => setCode(codeSaisi(e.target.value))}
        />
      </Champ>
      {erreur && (
        <p className={styles.erreur} role="alert">
          {erreur}
        </p>
      )}
      <Bouton type="submit" variante="principal" disabled={!valide || envoi}>
        {envoi ? "Envoi…" : "Envoyer la demande"}
      </Bouton>
    </form>
  );
}
