// The connection form of a mailbox: a provider preset fills the servers, the password goes to the
// computer's keyring through the native command, never anywhere else.
import { useState } from "react";
import { Bouton, Carte, Champ, toast, useContexte } from "../../kit";
import { boitesChangees, commandesNatives, texteErreur } from "../../donnees";
import { FOURNISSEURS, fournisseurDe, portSaisi, type Fournisseur } from "./fournisseurs";
import styles from "./mails.module.css";

export interface ProprietesBrancher {
  cle: string;
  premiere: boolean;
  type?: string | null;
  onFermer?: () => void;
}

export function BrancherBoite({ cle, premiere, type, onFermer }: ProprietesBrancher) {
  const { entreprise } = useContexte();
  const depart = fournisseurDe(type);
  const [choisi, setChoisi] = useState<Fournisseur>(depart);
  const [email, setEmail] = useState(premiere && typeof entreprise?.email === "string" ? entreprise.email : "");
  const [nom, setNom] = useState(entreprise?.nom ?? "");
  const [motDePasse, setMotDePasse] = useState("");
  const [serveurs, setServeurs] = useState({
    imap_hote: depart.imap_hote,
    imap_port: String(depart.imap_port),
    smtp_hote: depart.smtp_hote,
    smtp_port: String(depart.smtp_port),
  });
  const [deplie, setDeplie] = useState(depart.id === "autre");
  const [attente, setAttente] = useState(false);
  const [erreur, setErreur] = useState<string | null>(null);

  const choisir = (f: Fournisseur) => {
    setChoisi(f);
    setServeurs({ imap_hote: f.imap_hote, imap_port: String(f.imap_port), smtp_hote: f.smtp_hote, smtp_port: String(f.smtp_port) });
    if (f.id === "autre") setDeplie(true);
  };

  const pret = email.trim() !== "" && motDePasse !== "" && serveurs.imap_hote.trim() !== "" && serveurs.smtp_hote.trim() !== "";

  const brancher = async () => {
    setAttente(true);
    setErreur(null);
    try {
      await commandesNatives.mail.brancher(cle, {
        email: email.trim(),
        nom: nom.trim(),
        imap_hote: serveurs.imap_hote.trim(),
        imap_port: portSaisi(serveurs.imap_port, 993),
        smtp_hote: serveurs.smtp_hote.trim(),
        smtp_port: portSaisi(serveurs.smtp_port, 465),
        mot_de_passe: motDePasse,
      });
      toast("Boîte mail branchée");
      onFermer?.();
      boitesChangees();
    } catch (e) {
      setErreur(texteErreur(e));
    } finally {
      setAttente(false);
    }
  };

  const serveur = (champ: keyof typeof serveurs, label: string) => (
    <Champ label={label}>
      <input
        aria-label={label}
        value={serveurs[champ]}
        onChange={(e) => setServeurs((s) => ({ ...s, [champ]: e.target.value }))}
        inputMode={champ.endsWith("port") ? "numeric" : undefined}
      />
    </Champ>
  );

  return (
    <div className={styles.brancher}>
      <div className={styles.brancherTete}>
        <h2>{premiere ? "Brancher la boîte mail" : "Ajouter une boîte mail"}</h2>
        <p className="doux">
          {premiere ? "Tes mails arrivent ici, et tu écris depuis Vestrio." : "Tu verras ses mails dans « Toutes les boîtes »."}
        </p>
      </div>
      <Carte titre="Ta boîte mail">
        <div className={styles.formulaire}>
          <div className={styles.fournisseurs} role="group" aria-label="Fournisseur">
            {FOURNISSEURS.map((f) => (
              <button key={f.id} type="button" className={styles.fournisseur} aria-pressed={choisi.id === f.id} onClick={() => choisir(f)}>
                {f.nom}
              </button>
            ))}
          </div>
          <Champ label="Adresse e-mail">
            <input
              type="email"
              aria-label="Adresse e-mail"
              value={email}
              onChange={(e) => setEmail(e.target.value)}
              placeholder="contact@ton-entreprise.fr"
            />
          </Champ>
          <Champ label="Nom affiché">
            <input aria-label="Nom affiché" value={nom} onChange={(e) => setNom(e.target.value)} />
          </Champ>
          <Champ label="Mot de passe d'application" aide={choisi.aide}>
            <input
              type="password"
              aria-label="Mot de passe d'application"
              value={motDePasse}
              onChange={(e) => setMotDePasse(e.target.value)}
              placeholder="xxxx-xxxx-xxxx-xxxx"
              autoComplete="off"
            />
          </Champ>
          {choisi.lien && (
            <Bouton
              taille="petit"
              variante="discret"
              icone="lien"
              onClick={() => void commandesNatives.systeme.ouvrirUrl(choisi.lien as string).catch(() => {})}
            >
              Créer un mot de passe d'application
            </Bouton>
          )}
          <details className={styles.serveurs} open={deplie} onToggle={(e) => setDeplie((e.target as HTMLDetailsElement).open)}>
            <summary>Serveurs (remplis tout seuls)</summary>
            <fieldset className={styles.groupeServeur}>
              <legend>Réception (IMAP)</legend>
              {serveur("imap_hote", "Serveur IMAP")}
              {serveur("imap_port", "Port IMAP")}
            </fieldset>
            <fieldset className={styles.groupeServeur}>
              <legend>Envoi (SMTP)</legend>
              {serveur("smtp_hote", "Serveur SMTP")}
              {serveur("smtp_port", "Port SMTP")}
            </fieldset>
          </details>
          {erreur && (
            <p className={styles.erreur} role="alert">
              {erreur}
            </p>
          )}
          <div className={styles.brancherActions}>
            {!premiere && <Bouton onClick={onFermer}>Annuler</Bouton>}
            <Bouton variante="principal" disabled={!pret || attente} onClick={() => void brancher()}>
              {attente ? "Vérification…" : "Brancher la boîte"}
            </Bouton>
          </div>
        </div>
      </Carte>
      <p className={`doux ${styles.note}`}>
        Le mot de passe reste dans le trousseau de cet ordinateur. Les mails ne sont copiés nulle part.
      </p>
    </div>
  );
}
