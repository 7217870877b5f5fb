// The start panel of a firm without any contact yet.
import { Icone } from "../../kit";
import styles from "./contacts.module.css";

function Choix({ icone, titre, texte, onClick }: { icone: string; titre: string; texte: string; onClick: () => void }) {
  return (
    <button type="button" className={styles.choixDemarrage} onClick={onClick}>
      <Icone nom={icone} taille={20} />
      <strong>{titre}</strong>
      <span className="doux">{texte}</span>
    </button>
  );
}

export function Demarrage({ importer, ajouter, brancher }: { importer: () => void; ajouter: () => void; brancher: () => void }) {
  return (
    <section className={styles.demarrageContacts}>
      <h2>Ton fichier clients, au même endroit</h2>
      <p className="doux">Achats, factures, rendez-vous et notes de chaque client, sur une seule fiche.</p>
      <div className={styles.choixDemarrageListe}>
        <Choix
          icone="telecharger"
          titre="Importer un fichier"
          texte="Un export Excel, Google Sheets ou Shopify (.csv). Les doublons sont repérés par e-mail."
          onClick={importer}
        />
        <Choix
          icone="plus"
          titre="Ajouter un premier client"
          texte="Nom, coordonnées et une note : le reste se remplit au fil des ventes."
          onClick={ajouter}
        />
        <Choix
          icone="magasin"
          titre="Brancher la boutique en ligne"
          texte="Les clients de Shopify arrivent tout seuls, avec leurs commandes."
          onClick={brancher}
        />
      </div>
    </section>
  );
}
